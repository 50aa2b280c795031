/*
 * Shows message and input boxes above the right window and keeps exceptions out of Qt's event
 * loop. DialogOwner picks the owner from the active modal widget, the active window, the window
 * last activated (recorded by TApplication::notify in gLastActive) or a scan of top-level windows.
 * ShowAboveOwner then raises a box once its exec has started. TMessageBoxes maps each choice of
 * buttons onto Chinese-labelled QMessageBox buttons and the clicked one back to a MsgResult, while
 * RunCommand guards commands and, through notify, every event delivery.
 */
#include "toolkit/MessageBoxes.h"

#include "data/Errors.h"
#include "data/qxLib.h"

#include <QAbstractButton>
#include <QFont>
#include <QInputDialog>
#include <QLineEdit>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QPushButton>
#include <QTranslator>

namespace {
// A guarded pointer, so it reads as null once that window is destroyed.
QPointer<QWidget> gLastActive;

bool usable(const QWidget *w)
{
    // Hidden windows, popups, tooltips and splash screens are passed over as owners.
    return w && w->isVisible() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip
        && w->windowType() != Qt::SplashScreen;
}
} // namespace

QWidget *DialogOwner()
{
    if (QWidget *w = QApplication::activeModalWidget())
        return w;
    if (QWidget *w = QApplication::activeWindow())
        return w;
    // Right after a file dialog has closed no window is active yet: the
    // window last active, else one that stays on top (a box under it would
    // be hidden), else any visible window.
    if (usable(gLastActive))
        return gLastActive;
    QWidget *any = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!usable(w))
            continue;
        // A stay-on-top window wins over any found before it; otherwise the first usable window
        // answers, or null when none is visible.
        if (w->windowFlags() & Qt::WindowStaysOnTopHint)
            return w;
        if (!any)
            any = w;
    }
    return any;
}

void ShowAboveOwner(QDialog *dialog)
{
    QWidget *owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    if (owner && (owner->windowFlags() & Qt::WindowStaysOnTopHint))
        dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Raised once exec() has shown it (shown before, it would not be modal).
    QTimer::singleShot(0, dialog, [dialog] {
        dialog->raise();
        dialog->activateWindow();
    });
}

MsgResult TMessageBoxes::show(MsgKind kind, const QString &caption, const QString &text, MsgButtons buttons)
{
    QMessageBox box(DialogOwner());
    box.setWindowTitle(caption);
    box.setText(text);
    switch (kind) {
    case MsgKind::Information: box.setIcon(QMessageBox::Information); break;
    case MsgKind::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgKind::Question: box.setIcon(QMessageBox::Question); break;
    case MsgKind::Error: box.setIcon(QMessageBox::Critical); break;
    }
    // Captions are set explicitly: the platform's own are not Chinese everywhere.
    QList<QPair<QAbstractButton *, MsgResult>> map;
    // Each added button is recorded with its result so the click can be mapped back after exec.
    auto add = [&](const QString &label, QMessageBox::ButtonRole role, MsgResult result) {
        QPushButton *b = box.addButton(label, role);
        map << qMakePair(static_cast<QAbstractButton *>(b), result);
        return b;
    };
    switch (buttons) {
    case MsgButtons::Ok:
        box.setDefaultButton(add(QStringLiteral("确定"), QMessageBox::AcceptRole, MsgResult::Ok));
        // With a single button, Esc presses the OK button itself.
        box.setEscapeButton(map.first().first);
        break;
    case MsgButtons::OkCancel: {
        box.setDefaultButton(add(QStringLiteral("确定"), QMessageBox::AcceptRole, MsgResult::Ok));
        box.setEscapeButton(add(QStringLiteral("取消"), QMessageBox::RejectRole, MsgResult::Cancel));
        break;
    }
    case MsgButtons::YesNo:
        box.setDefaultButton(add(QStringLiteral("是"), QMessageBox::YesRole, MsgResult::Yes));
        box.setEscapeButton(add(QStringLiteral("否"), QMessageBox::NoRole, MsgResult::No));
        break;
    case MsgButtons::YesNoCancel:
        box.setDefaultButton(add(QStringLiteral("是"), QMessageBox::YesRole, MsgResult::Yes));
        // "否" is neither the default nor the escape button.
        add(QStringLiteral("否"), QMessageBox::NoRole, MsgResult::No);
        box.setEscapeButton(add(QStringLiteral("取消"), QMessageBox::RejectRole, MsgResult::Cancel));
        break;
    }
    ShowAboveOwner(&box);
    box.exec();
    for (const auto &[button, result] : map) {
        if (box.clickedButton() == button)
            return result;
    }
    // Closed by the window manager: the answer of the escape button.
    return buttons == MsgButtons::Ok ? MsgResult::Ok : buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Cancel;
}

void InstallToolkit()
{
    // An installed sink (a test's recorder) stays.
    static TMessageBoxes boxes;
    // The sink is replaced only while the console sink is installed; the static boxes live to
    // program end, so the pointer handed over stays valid.
    if (MessageSinkIsConsole())
        SetMessageSink(&boxes);
    const QStringList cjk{QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Serif CJK SC"),
                          QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("AR PL UMing CN")};
    // Requests for the font under either name fall back to these families in turn, whichever is
    // installed.
    QFont::insertSubstitutions(QStringLiteral("宋体"), cjk);
    QFont::insertSubstitutions(QStringLiteral("SimSun"), cjk);
    InstallQtTranslation();
}

bool InstallQtTranslation()
{
    // Qt's own dialogs (files, printing, colours) in Chinese.
    static QTranslator *translator = nullptr;
    // Once loaded, later calls return true at once; after a failed load the pointer stays null, so
    // a later call tries again.
    if (translator)
        return true;
    auto *t = new QTranslator(qApp);
    if (!t->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    translator = t;
    return true;
}

bool RunCommand(const std::function<void()> &command)
{
    // EAbort is swallowed without a message, and each caught exception yields false; exceptions of
    // any other type are not caught and leave this function.
    try {
        command();
        return true;
    } catch (const EAbort &) {
    } catch (const EError &e) {
        ShowInfo(e.text());
    } catch (const std::exception &e) {
        ShowInfo(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    // Every window activation records its top-level window, which feeds DialogOwner's fallback.
    if (event->type() == QEvent::WindowActivate && receiver->isWidgetType())
        gLastActive = static_cast<QWidget *>(receiver)->window();
    bool handled = false;
    // An exception thrown during delivery is shown by RunCommand and the event then counts as not
    // handled.
    RunCommand([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

bool InputQuery(QWidget *parent, const QString &caption, const QString &prompt, QString &value, int maxLength)
{
    QInputDialog box(parent ? parent : DialogOwner());
    box.setWindowTitle(caption);
    box.setLabelText(prompt);
    box.setTextValue(value);
    box.setOkButtonText(QStringLiteral("确定"));
    box.setCancelButtonText(QStringLiteral("取消"));
    // The limit is set on the dialog's line edit, found among its children; without one the limit
    // is skipped.
    if (maxLength > 0)
        if (auto *edit = box.findChild<QLineEdit *>())
            edit->setMaxLength(maxLength);
    ShowAboveOwner(&box);
    if (box.exec() != QDialog::Accepted)
        return false;
    // value changes only when the box is accepted.
    value = box.textValue();
    return true;
}

/*
 * Edits one tools-menu entry, a web link or a file to open. The constructor loads the entry or
 * starts a new one, and updateKind enables the fields of the chosen kind. confirm collects the
 * messages from Problems, shows them all in one box, and only when there are none copies the
 * fields into m_link and inserts or updates it. Edit runs the dialog and hands back the stored
 * link.
 */
#include "windows/maintenance/ToolEditorFrm.h"

#include "data/Errors.h"
#include "data/MessageSink.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/Shell.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

TToolEditorFrm::TToolEditorFrm(int id, QWidget *parent) : TADlgFrm(parent, QStringLiteral("ToolEditorFrm"))
{
    setWindowTitle(QStringLiteral("工具属性"));
    setPosition(Position::CenterOwner);
    auto *g = new QGridLayout(clientArea());
    auto edit = [&](const QString &name) {
        auto *e = new QLineEdit(clientArea());
        e->setObjectName(name);
        return e;
    };
    edtTitle = edit(QStringLiteral("edtTitle"));
    g->addWidget(new QLabel(QStringLiteral("标题"), clientArea()), 0, 0);
    g->addWidget(edtTitle, 0, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("(必填)"), clientArea()), 0, 3);
    RadioButton1 = new QRadioButton(QStringLiteral("网页链接"), clientArea());
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    g->addWidget(RadioButton1, 1, 0, 1, 4);
    edtUrl = edit(QStringLiteral("edtUrl"));
    g->addWidget(edtUrl, 2, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("(网址)"), clientArea()), 2, 3);
    RadioButton2 = new QRadioButton(QStringLiteral("文档或应用程序"), clientArea());
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    g->addWidget(RadioButton2, 3, 0, 1, 4);
    edtFile = edit(QStringLiteral("edtFile"));
    Button1 = new QPushButton(QStringLiteral("浏览(&D)..."), clientArea());
    Button1->setObjectName(QStringLiteral("Button1"));
    g->addWidget(edtFile, 4, 1, 1, 2);
    g->addWidget(Button1, 4, 3);
    edtNote = edit(QStringLiteral("edtNote"));
    g->addWidget(new QLabel(QStringLiteral("描述"), clientArea()), 5, 0);
    g->addWidget(edtNote, 5, 1, 1, 3);
    g->setRowStretch(6, 1);
    g->setColumnMinimumWidth(0, 40);

    if (id > 0 && m_link.LoadLink(id)) {
        edtTitle->setText(m_link.Title);
        edtUrl->setText(m_link.lpParameters);
        edtFile->setText(m_link.lpFile);
        edtNote->setText(m_link.Note);
        (m_link.IsWebLink() ? RadioButton1 : RadioButton2)->setChecked(true);
    } else {
        m_link = TLink();
        RadioButton1->setChecked(true);
        edtUrl->setText(QStringLiteral("http://"));
    }
    connect(RadioButton1, &QRadioButton::toggled, this, [this] { updateKind(); });
    // The file dialog starts in the directory of the path already typed.
    connect(Button1, &QPushButton::clicked, this, [this] {
        const QString file = Shell::AskOpenFileName(this, QStringLiteral("浏览"), QStringLiteral("所有文件(*.*)|*"),
                                                    QFileInfo(edtFile->text()).absolutePath());
        if (!file.isEmpty())
            edtFile->setText(file);
    });
    updateKind();
    resize(440, 260);
}

void TToolEditorFrm::updateKind()
{
    const bool web = RadioButton1->isChecked();
    edtUrl->setEnabled(web);
    edtFile->setEnabled(!web);
    Button1->setEnabled(!web);
    // For a web entry the file field holds TLink::kWebLink, and confirm stores that value in
    // lpFile.
    if (web)
        edtFile->setText(TLink::kWebLink);
}

QStringList TToolEditorFrm::Problems() const
{
    QStringList out;
    if (edtTitle->text().isEmpty())
        out << QStringLiteral("\"标题\" 不能为空");
    // A web entry needs only a non-empty address; a file entry needs a path that exists on disk.
    if (RadioButton1->isChecked()) {
        if (edtUrl->text().isEmpty())
            out << QStringLiteral("\"网址\" 不能为空且应以 \"http://\" 开头");
    } else if (edtFile->text().isEmpty()) {
        out << QStringLiteral("\"文件地址\" 不能为空");
    } else if (!QFileInfo::exists(edtFile->text())) {
        out << QStringLiteral("文件 %1 不存在").arg(edtFile->text());
    }
    return out;
}

bool TToolEditorFrm::confirm()
{
    const QStringList problems = Problems();
    if (!problems.isEmpty()) {
        // The problems follow the heading one per line, separated by \r, and the text ends with a
        // full stop.
        QString text = QStringLiteral("请按以下提示完成各项内容:\t\r");
        for (const QString &p : problems)
            text += QStringLiteral("\r") + p;
        text += QLatin1Char('.');
        MessageSink().show(MsgKind::Information, QStringLiteral("提示"), text, MsgButtons::Ok);
        return false;
    }
    m_link.Title = edtTitle->text();
    m_link.lpFile = edtFile->text();
    m_link.lpParameters = edtUrl->text();
    m_link.Note = edtNote->text();
    bool stored = false;
    RunCommand([&] {
        // Id -1 means a new entry, inserted; any other id is updated. A failed store throws inside
        // RunCommand, so stored stays false and the dialog stays open.
        stored = m_link.Id == -1 ? m_link.InsertLink() : m_link.UpdateLink();
        if (!stored)
            throw EError(QStringLiteral("工具没有保存,可能已被其他用户删除."));
    });
    return stored;
}

bool TToolEditorFrm::Edit(QWidget *owner, int id, TLink *stored)
{
    TToolEditorFrm dlg(id, owner);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // The stored link is copied out only when the dialog was accepted and the caller passed a
    // target.
    if (stored)
        *stored = dlg.Link();
    return true;
}

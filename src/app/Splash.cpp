/*
 * Builds a fixed 386×271 frameless splash window with an optional picture from the program
 * directory and a hint label along its bottom edge, centred on its screen. Hint either replaces
 * that label or extends it, and repaints at once.
 */
#include "app/Splash.h"

#include "data/AppPaths.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QScreen>

TSplashFrm::TSplashFrm() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("SplashFrm"));
    setFixedSize(386, 271);
    auto *image = new QLabel(this);
    image->setGeometry(0, 0, 386, 271);
    const QString file = AppPaths::ProgramDir() + QStringLiteral("/splash.jpg");
    if (QFileInfo::exists(file))
        image->setPixmap(QPixmap(file));
    m_hint = new QLabel(QStringLiteral("正在创建数据连接..."), this);
    m_hint->setGeometry(12, 240, 362, 22);
    m_hint->setStyleSheet(QStringLiteral("color: silver; background: transparent;"));
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void TSplashFrm::Hint(const QString &text)
{
    // Called with no text, it adds one dot to whatever the label already shows, so repeated empty
    // calls grow a trail of dots after the last message.
    m_hint->setText(text.isEmpty() ? m_hint->text() + QLatin1Char('.') : text);
    m_hint->repaint();
}

QString TSplashFrm::HintText() const { return m_hint->text(); }

/*
 * Builds a fixed-size About window from labels and a picture at fixed places, plus a Close button,
 * then fills in the version and centres the window. The constructor runs Layout, then
 * CreateControls, then Event_Open. That order matters, because Event_Open writes into a label that
 * CreateControls makes. The underlined address label is watched through this window's own event
 * filter. Entering or moving over it shows a pointing hand, leaving brings back the arrow, and a
 * press opens the support web address.
 */
#include "wnd_About.h"

#include "app/CenterWindow.h"
#include "app/Pictures.h"
#include "app/SupportContact.h"
#include "platform/Dialogs.h"

#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace {

const QColor kLinkColour(0x21, 0x2B, 0x94);

} // namespace

wnd_About::wnd_About(WindowServices& services, QWidget* parent)
    : ModalWindow(services, parent)
{
    Layout();
    // Must come before Event_Open, which writes into mlbl_Version.
    CreateControls();
    Event_Open();
}

void wnd_About::Layout()
{
    setFixedSize(693, 322);
    setWindowTitle(QStringLiteral("Vantorra"));
}

QLabel* wnd_About::addLabel(const QString& name, const QRect& geometry, const QString& text)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    label->setGeometry(geometry);
    // Plain text, so the support strings are shown as written and never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setAutoFillBackground(true);
    label->setFont(systemFont(12));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    return label;
}

void wnd_About::CreateControls()
{
    mCanvas1 = new QLabel(this);
    mCanvas1->setObjectName(QStringLiteral("Canvas1"));
    mCanvas1->setGeometry(10, 8, 400, 303);
    mCanvas1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Without its picture the canvas stays blank.
    mCanvas1->setPixmap(Pictures::NewAbout());

    mStaticText1 = addLabel(QStringLiteral("StaticText1"), {422, 41, 64, 20}, QStringLiteral("Version:"));
    // Left empty here; Event_Open writes the version into it.
    mlbl_Version = addLabel(QStringLiteral("lbl_Version"), {477, 41, 177, 20}, {});
    mStaticText2 = addLabel(QStringLiteral("StaticText2"), {422, 74, 251, 20},
                            QStringLiteral("Toll Free Technical Support:"));
    mlbl_TechnicalSupportNumber = addLabel(QStringLiteral("lbl_TechnicalSupportNumber"), {422, 98, 189, 20},
                                           SupportContact::kTelephone.toString());
    mStaticText3 = addLabel(QStringLiteral("StaticText3"), {422, 143, 100, 20}, QStringLiteral("Online:"));
    mStaticText4 = addLabel(QStringLiteral("StaticText4"), {422, 195, 255, 54},
                            SupportContact::kCopyrightNotice.toString());
    // Wraps the notice within the label's 255 by 54 box.
    mStaticText4->setWordWrap(true);

    mStaticText31 = addLabel(QStringLiteral("StaticText31"), {422, 163, 232, 20},
                             SupportContact::kWebLinkText.toString());
    QFont underlined = mStaticText31->font();
    underlined.setUnderline(true);
    mStaticText31->setFont(underlined);
    QPalette link = mStaticText31->palette();
    link.setColor(QPalette::WindowText, kLinkColour);
    mStaticText31->setPalette(link);
    // The pointer turns into a finger while it moves over the address.
    mStaticText31->setMouseTracking(true);
    // This window sees the label's events first; see eventFilter.
    mStaticText31->installEventFilter(this);

    mcloseButton = new QPushButton(QStringLiteral("Close"), this);
    mcloseButton->setObjectName(QStringLiteral("closeButton"));
    mcloseButton->setGeometry(497, 274, 104, 22);
    // Return does not press it.
    mcloseButton->setAutoDefault(false);
    mcloseButton->setDefault(false);
    connect(mcloseButton, &QPushButton::clicked, this, &wnd_About::closeButton_Action);
}

void wnd_About::Event_Open()
{
    // The label beside reads "Version:" already, so the version text loses
    // its own word.
    QString version = mServices.ShortVersion();
    // The match ignores case, and 8 is the length of "Version " with its space, so "Version 5.2"
    // becomes "5.2". Only the first match is removed, and text without one is shown unchanged.
    const qsizetype at = version.indexOf(QLatin1String("Version "), 0, Qt::CaseInsensitive);
    if (at >= 0)
        version.remove(at, 8);
    mlbl_Version->setText(version);
    CenterWindow(*this);
}

bool wnd_About::eventFilter(QObject* watched, QEvent* event)
{
    // Events of other objects go to the base window's filter as before.
    if (watched != mStaticText31)
        return ModalWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter: {
        // Entering counts as a move, so the hand shows as soon as the pointer arrives, without
        // waiting for it to move.
        const QPoint at = static_cast<QEnterEvent*>(event)->position().toPoint();
        StaticText31_MouseMove(at.x(), at.y());
        break;
    }
    case QEvent::MouseMove: {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        StaticText31_MouseMove(at.x(), at.y());
        break;
    }
    case QEvent::Leave:
        StaticText31_MouseExit();
        break;
    case QEvent::MouseButtonPress: {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        // The handler's result decides whether the press stops here. It returns false, so the
        // label still gets the press.
        return StaticText31_MouseDown(at.x(), at.y());
    }
    default:
        break;
    }
    // Every event the filter handles still reaches the label itself.
    return false;
}

void wnd_About::StaticText31_MouseMove(int, int)
{
    mServices.SetMouseCursor(Qt::PointingHandCursor);
}

void wnd_About::StaticText31_MouseExit()
{
    mServices.SetMouseCursor(Qt::ArrowCursor);
}

bool wnd_About::StaticText31_MouseDown(int, int)
{
    // Opens kWebAddress, which may differ from the kWebLinkText the label shows.
    platform::Dialogs::instance().OpenURL(SupportContact::kWebAddress.toString());
    return false;
}

void wnd_About::closeButton_Action()
{
    close();
}

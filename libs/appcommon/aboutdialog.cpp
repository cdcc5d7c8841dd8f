/*
 * Builds the about box as a frameless, modal, splash-style dialog. Its background is the splash
 * picture, or the fallback colour when no picture is available, and its size is fixed to the
 * picture's, with two white, centred text lines at the bottom. doShow keeps one instance in the
 * guarded static pointer and shows it again on later calls. The event filter the constructor
 * installs on the dialog itself accepts the dialog on any mouse press.
 */
#include "aboutdialog.h"

#include "splashcontent.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPalette>

QPointer<AboutDialog> AboutDialog::s_aboutDialog;

namespace {

// url() needs quoting once the path holds blanks, brackets or quotes.
QString cssUrl(const QString& path)
{
    // These characters force the quoted form. For example, "/a b/p.png" holds a blank and becomes
    // url("/a b/p.png"), while "/a/p.png" stays url(/a/p.png).
    static const QString special = QStringLiteral(" \t()'\"\\");
    bool plain = true;
    for (const QChar c : path) {
        if (special.contains(c)) {
            plain = false;
            break;
        }
    }
    if (plain)
        return QStringLiteral("url(%1)").arg(path);
    // Backslashes are doubled first, so the backslashes added before double quotes on the next
    // line are not doubled again.
    QString escaped = path;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QStringLiteral("url(\"%1\")").arg(escaped);
}

QLabel* makeLine(const QString& text, const QPalette& palette, const QFont& font,
                 QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setPalette(palette);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

} // namespace

void AboutDialog::doShow(QWidget* parent)
{
    // The QPointer reads null once the box has been deleted, for example together with its parent,
    // and a new box is then built with this call's parent.
    if (s_aboutDialog.isNull())
        s_aboutDialog = new AboutDialog(parent);
    s_aboutDialog->show();
    s_aboutDialog->activateWindow();
}

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent, Qt::WindowFlags())
{
    // These flags replace the empty flags passed to QDialog above.
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);

    if (SplashContent::pictureAvailable()) {
        setStyleSheet(QStringLiteral("QDialog { background-image: %1; }")
                          .arg(cssUrl(SplashContent::picturePath())));
    } else {
        setStyleSheet(QStringLiteral("QDialog { background-color: %1; }")
                          .arg(SplashContent::fallbackColour().name()));
    }

    QPalette palette = QApplication::palette();
    palette.setBrush(QPalette::WindowText, QBrush(Qt::white, Qt::SolidPattern));
    palette.setBrush(QPalette::Base, QBrush(Qt::white, Qt::SolidPattern));

    const QFont font = SplashContent::textFont();
    QLabel* version = makeLine(SplashContent::versionLine(), palette, font, this);
    QLabel* notice = makeLine(SplashContent::legalNotice(), palette, font, this);

    // The stretch pushes both lines to the bottom of the picture.
    auto* lines = new QVBoxLayout;
    lines->addStretch();
    lines->addWidget(version);
    lines->addWidget(notice);

    // Equal minimum and maximum sizes fix the dialog at the picture's size.
    const QSize size = SplashContent::picture().size();
    setMinimumSize(size);
    setMaximumSize(size);

    auto* outer = new QHBoxLayout;
    setLayout(outer);
    outer->addLayout(lines);
    // The margins keep the text lines inside the picture: 33 px from the left edge and 20 px from
    // the bottom.
    outer->setContentsMargins(33, 4, 8, 20);
    outer->setSpacing(0);

    setModal(true);
    // The dialog filters its own events, so eventFilter sees each mouse press before normal
    // handling.
    installEventFilter(this);
}

AboutDialog::~AboutDialog() = default;

bool AboutDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Any mouse press closes the box with Accepted. The event still goes on to QDialog's filter
    // rather than being consumed here.
    if (event->type() == QEvent::MouseButtonPress)
        accept();
    return QDialog::eventFilter(watched, event);
}

// Saves pictures of the assembled colour picker for a person to look at:
// the picker with the library panel beside it and the picker buttons under
// the panel, put together in the order the colour dialog uses. Pictures: the
// RGB page, the white page with the channel pages, and the library tree
// with a filter typed. Settings and the user colour file go to a temporary
// folder.
//
// Run from the build folder:
//   QT_QPA_PLATFORM=offscreen tests/colourpicker/colourpicker_screenshots <output folder>
// (or under xvfb-run for a real window; in the sanitized build add
// ASAN_OPTIONS=detect_leaks=0, since Qt's platform set-up never frees a few bytes).
#include "colortreeandfilterwidget.h"
#include "colourpickerresources.h"
#include "filterbox.h"
#include "vtcolorlibrary.h"
#include "vtcolorlibrarytreeview.h"
#include "vtcolorpicker.h"
#include "vtcolorpickerbuttonswidget.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QVBoxLayout>

using namespace VtColorPickerLib;

namespace {

void settle(int milliseconds)
{
    for (int i = 0; i < milliseconds / 10; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
}

VtColor channelWhite()
{
    const auto profile = ColorUtils::TintlockProfileID(1);
    const auto configuration = ColorUtils::nChannelConfigurationForTintlockProfileID(profile);
    QVector<int> values{255};
    for (int i = 0; i < ColorUtils::configChannelCount(configuration); ++i)
        values << 220 - 40 * i;
    VtColor colour = VtColor::fromNChannel8(values, configuration, profile, false);
    colour.ct.nch.nChannelDisplay = 1;
    return colour;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());

    QCoreApplication::setAttribute(Qt::AA_DisableHighDpiScaling, true);
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QDir output(arguments.size() > 1 ? arguments.at(1) : QStringLiteral("."));
    QDir().mkpath(output.path());
    initColourPickerResources();

    // The colour dialog's page: picker on the left; panel and buttons right.
    QWidget page;
    page.setWindowTitle(QStringLiteral("Colour picker"));
    auto* layout = new QHBoxLayout(&page);
    auto* picker = new VtColorPicker;
    picker->setColor(VtColor(), QString());
    picker->setOpacitySelectorEnabled(true);
    picker->setColorComparisonsEnabled(true);
    picker->setNChannnelPickerDisplayed(false);
    auto* side = new QVBoxLayout;
    auto* panel = new ColorTreeAndFilterWidget;
    auto* buttons = new VtColorPickerButtonsWidget;
    buttons->setColorPicker(picker);
    for (ColorPickerButton button : {AddToFavoritesButton, ShowRgbPickerButton, ShowWhitePickerButton,
                                     ShowNChannelPickerButton})
        buttons->setButtonEnabled(button, true);
    side->addWidget(panel);
    side->addWidget(buttons);
    layout->addWidget(picker, 1);
    layout->addLayout(side);

    QObject::connect(picker, &VtColorPicker::colorAddedToFavorites, [](VtColor colour) {
        VtColorLibrary::Instance()->createColor(colour, QString(), VtColorLibrary::ProjectSwatchesList, QString(),
                                                QString());
    });
    QObject::connect(picker, &VtColorPicker::clearPreviousSelection, panel->getTreeView(),
                     &QAbstractItemView::clearSelection);
    QObject::connect(panel->getTreeView(), &VtColorLibraryTreeView::colorItemClicked, picker,
                     &VtColorPicker::setColorAndSelectMainPreview);

    page.resize(1200, 640);
    page.show();
    picker->setColorAndSelectMainPreview(VtColor::fromRgb8(40, 140, 230), QString());
    picker->addCurrentColorToFavorites();
    settle(300);

    QTextStream out(stdout);
    bool ok = page.grab().save(output.filePath(QStringLiteral("picker_rgb.png")));

    picker->setNChannnelPickerDisplayed(true);
    picker->setColorAndSelectMainPreview(channelWhite(), QString());
    settle(300);
    ok = page.grab().save(output.filePath(QStringLiteral("picker_white_channels.png"))) && ok;

    panel->getFilterBox()->setText(QStringLiteral("white"));
    settle(300);
    ok = page.grab().save(output.filePath(QStringLiteral("picker_tree_filter.png"))) && ok;

    out << (ok ? "saved to " : "could not save all pictures to ") << output.absolutePath() << '\n';
    return ok ? 0 : 1;
}

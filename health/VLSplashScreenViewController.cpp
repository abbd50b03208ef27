/*
 * Builds the app's splash screen, or none when it is not wanted. The factory decides whether a
 * controller is made at all; once its view loads, the controller sets the title and adds three
 * items, each with a badge drawn in code and texts from the app's or the library's string table.
 */
#include "VLSplashScreenViewController.h"

#include "base/LocalizedString.h"
#include "base/Make.h"
#include "gfx/Context.h"
#include "gfx/ImageContext.h"
#include "gfx/Path.h"
#include "health/PVBehavior.h"
#include "healthui/PVLocalizedStrings.h"
#include "healthui/PVUIUtilities.h"

namespace {

std::string appText(const char* key) {
    return base::localizedString(key, "Tivoran-Localizable", "");
}

// A round badge with a mark: bars, a heart or a ring.
std::shared_ptr<gfx::Image> splashIcon(int kind) {
    // The mark is painted in white over the filled circle, so the circle has to come first. Any
    // kind other than 0 or 1 draws the ring.
    return gfx::ImageContext::render({48, 48}, 0, false, [kind](gfx::Context& c) {
        c.setFillColor(healthui::PVHealthKeyColor());
        c.fillEllipse({0, 0, 48, 48});
        c.setFillColor(gfx::Color::white());
        c.setStrokeColor(gfx::Color::white());
        if (kind == 0) {
            // The three bars share one foot at y 36 (26 + 10, 18 + 18, 12 + 24) and stand 3.5
            // apart, from x 13 to 35, which centres them on 24.
            c.fillRect({13, 26, 5, 10});
            c.fillRect({21.5, 18, 5, 18});
            c.fillRect({30, 12, 5, 24});
        } else if (kind == 1) {
            // Two circles overlapping between x 23 and 25 form the top of the heart; the triangle
            // starts inside them at y 23, so no gap shows, and ends in the point at 24, 36.
            c.fillEllipse({12, 14, 13, 13});
            c.fillEllipse({23, 14, 13, 13});
            gfx::Path tip;
            tip.moveTo({13, 23});
            tip.lineTo({35, 23});
            tip.lineTo({24, 36});
            tip.close();
            c.fillPath(tip);
        } else {
            // The stroke lies half on each side of the radius of 12, so the ring covers radii 9.5
            // to 14.5, well within the badge's 24.
            c.setLineWidth(5);
            c.strokeEllipse({12, 12, 24, 24});
        }
    });
}

}  // namespace

// Callers must expect null. The version is only checked here, not marked as seen.
std::shared_ptr<VLSplashScreenViewController>
VLSplashScreenViewController::splashScreenForSplashScreenVersion(int64_t version) {
    if (health::PVBehavior::isRunningStoreDemoMode() || hasSeenSplashScreenVersion(version))
        return nullptr;
    return base::make<VLSplashScreenViewController>(version);
}

void VLSplashScreenViewController::viewDidLoad() {
    healthui::PVSplashScreenViewController::viewDidLoad();
    setTitle(appText("SPLASH_SCREEN_MAIN_TITLE"));
    addSplashScreenViewControllerItem(healthui::PVSplashScreenItem::splashScreenItemWithTitle(
        appText("SPLASH_SCREEN_TITLE_GRAPHS"), splashIcon(0),
        appText("SPLASH_SCREEN_DESCRIPTION_GRAPHS")));
    // This item's texts come from the library's table, unlike those of its neighbours, so a key
    // added to the app's table would not be found here.
    addSplashScreenViewControllerItem(healthui::PVSplashScreenItem::splashScreenItemWithTitle(
        healthui::PVLocalizedStringFromTable("SPLASH_SCREEN_TITLE_VORREL",
                                             healthui::PVVorrelStringsTableName, ""),
        splashIcon(1),
        healthui::PVLocalizedStringFromTable("SPLASH_SCREEN_DESCRIPTION_VORREL",
                                             healthui::PVVorrelStringsTableName, "")));
    addSplashScreenViewControllerItem(healthui::PVSplashScreenItem::splashScreenItemWithTitle(
        appText("SPLASH_SCREEN_TITLE_ORBISTO"), splashIcon(2),
        appText("SPLASH_SCREEN_DESCRIPTION_ORBISTO")));
}

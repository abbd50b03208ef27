/*
 * Shows a single activity ring with a small arrow at its centre. The type given at construction
 * settles the colours, the arrow and which completion figure of the summary is read. didCreate
 * builds the ring group and subviews, so it has to run before a summary is set or a layout takes
 * place; setActivitySummary then feeds the ring and asks for a redraw. Arrow images are drawn once
 * per name and shared between views.
 */
#include "InteractiveCharts/VLSingleRingView.h"

#include <map>

#include "base/Make.h"
#include "gfx/Context.h"
#include "gfx/ImageContext.h"
#include "gfx/Path.h"
#include "healthui/PVMetricColors.h"

namespace {

constexpr gfx::Size kArrowSize{9, 9};

// The points keep at least 1 from the edges of the 9 by 9 box, so the round stroke of width 1.6,
// reaching 0.8 to each side, is not cut off.
gfx::Path arrowPath(const std::string& name) {
    gfx::Path path;
    const double w = kArrowSize.width, h = kArrowSize.height;
    if (name == "arrow_move") {
        // One arrow pointing on round the ring.
        path.moveTo({1, h / 2});
        path.lineTo({w - 1.5, h / 2});
        path.moveTo({w / 2, 1.5});
        path.lineTo({w - 1.5, h / 2});
        path.lineTo({w / 2, h - 1.5});
    } else if (name == "arrow_exercise") {
        // Two chevrons: the brisker pace.
        for (double x : {1.5, 4.5}) {
            // The first chevron spans x 1.5 to 4.5 and the second 4.5 to 7.5, so one begins where
            // the other's tip ends.
            path.moveTo({x, 1.5});
            path.lineTo({x + 3, h / 2});
            path.lineTo({x, h - 1.5});
        }
    } else {
        // Upward: getting up.
        path.moveTo({w / 2, h - 1});
        path.lineTo({w / 2, 1.5});
        path.moveTo({1.5, h / 2});
        path.lineTo({w / 2, 1.5});
        path.lineTo({w - 1.5, h / 2});
    }
    return path;
}

healthui::PVMetricColors colorsForType(uint64_t type) {
    switch (type) {
        case 1:
            return healthui::PVMetricColors::energyColors();
        case 2:
            return healthui::PVMetricColors::briskColors();
        default:
            return healthui::PVMetricColors::sedentaryColors();
    }
}

// Null marks a type without an arrow; didCreate then sets neither colours nor image.
const char* imageNameForType(uint64_t type) {
    switch (type) {
        case 1:
            return "arrow_move";
        case 2:
            return "arrow_exercise";
        case 3:
            return "arrow_stand";
        default:
            return nullptr;
    }
}

}  // namespace

std::shared_ptr<gfx::Image> VLActivityRingArrowImageNamed(const std::string& name) {
    // Unknown names are turned away before the map lookup, since indexing the map would add an
    // empty entry for them.
    if (name != "arrow_move" && name != "arrow_exercise" && name != "arrow_stand")
        return nullptr;
    static std::map<std::string, std::shared_ptr<gfx::Image>> images;
    // A reference into the map, so assigning to it below fills the cache.
    auto& image = images[name];
    if (!image) {
        image = gfx::ImageContext::render(kArrowSize, 3, false, [&](gfx::Context& context) {
            gfx::StrokeStyle style;
            style.lineWidth = 1.6;
            style.lineCap = gfx::LineCap::Round;
            style.lineJoin = gfx::LineJoin::Round;
            // As the image becomes a template, only its coverage counts; the visible colour comes
            // from the image view's tint.
            context.setStrokeColor(gfx::Color::black());
            context.strokePath(arrowPath(name), style);
        });
        image = image->withRenderingMode(gfx::ImageRenderingMode::AlwaysTemplate);
    }
    return image;
}

VLSingleRingView::VLSingleRingView(uint64_t type) : type_(type) {}

void VLSingleRingView::didCreate() {
    ui::View::didCreate();
    ringGroup_ = std::make_shared<healthui::PVRingGroupController>(1);
    ringGroup_->setDiameter(kDiameter);
    ringGroup_->setThickness(kThickness);
    // The ring starts in the no-ring state and stays so until a summary arrives.
    ringGroup_->setPercentage(healthui::PVRingPercentageValueNoRing, 0, false);
    imageView_ = base::make<ui::ImageView>();
    if (const char* name = imageNameForType(type_)) {
        const healthui::PVMetricColors colors = colorsForType(type_);
        ringGroup_->setTopColor(colors.gradientLightColor, 0);
        ringGroup_->setBottomColor(colors.gradientDarkColor, 0);
        imageView_->setImage(VLActivityRingArrowImageNamed(name));
        imageView_->setTintColor(colors.nonGradientTextColor);
        imageView_->sizeToFit();
    }
    ringsView_ = base::make<healthui::PVRingsView>();
    ringsView_->setRingGroups({ringGroup_}, 1);
    ringsView_->setBackgroundColor(gfx::Color::clear());
    ringsView_->setPaused(true);
    addSubview(ringsView_);
    // Added after the rings view so that the arrow lies on top of it.
    addSubview(imageView_);
}

void VLSingleRingView::layoutSubviews() {
    ui::View::layoutSubviews();
    ringsView_->setFrame(bounds());
    // Depends on the frame set just before, because the arrow takes the rings view's new centre.
    imageView_->setCenter(ringsView_->center());
}

// Reads the summary without a null check, so the caller has to make sure there is one, as
// setActivitySummary does.
double VLSingleRingView::completion() const {
    switch (type_) {
        case 1:
            return activitySummary_->_activeEnergyCompletionPercentage();
        case 2:
            return activitySummary_->_exerciseTimeCompletionPercentage();
        case 3:
            return activitySummary_->_standHoursCompletionPercentage();
        default:
            return healthui::PVRingPercentageValueNoRing;
    }
}

void VLSingleRingView::setActivitySummary(health::PVActivitySummaryPtr summary, bool animated) {
    // Stored first because completion() reads the member. A null summary is allowed and takes the
    // ring back to the no-ring state.
    activitySummary_ = std::move(summary);
    ringGroup_->setPercentage(
        activitySummary_ ? completion() : healthui::PVRingPercentageValueNoRing, 0, animated);
    ringsView_->setNeedsDisplay();
}

#pragma once
// The row of time-scope choices above a chart: segments (style 0) or pills
// (style 1), one per offered scope in display order. A pick sends
// value-changed; setting the scope from code sends nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/controls/Control.h"

class VLTimeScopeControl : public ui::Control {
  public:
    static std::shared_ptr<VLTimeScopeControl> controlWithFrame(const gfx::Rect& frame,
                                                                int64_t style,
                                                                std::vector<int64_t> timeScopes,
                                                                bool shortTextStyle);
    std::string className() const override { return "VLTimeScopeControl"; }

    const std::vector<int64_t>& timeScopes() const { return timeScopes_; }
    virtual int64_t selectedTimeScope() const { return selectedTimeScope_; }
    // An unoffered scope selects the first one.
    virtual void setSelectedTimeScope(int64_t timeScope) { selectedTimeScope_ = timeScope; }

    int64_t timeScopeForIndex(int64_t index) const;
    // 0 when the scope is not offered.
    int64_t indexForTimeScope(int64_t timeScope) const;

  protected:
    VLTimeScopeControl(const gfx::Rect& frame, std::vector<int64_t> timeScopes);

  private:
    std::vector<int64_t> timeScopes_;
    int64_t selectedTimeScope_ = 0;
};

#pragma once
// A tab's root that wants to hear of taps on the tab bar: a tap on its icon
// while it is already selected (the toolkit's pop to root reaches only
// navigation controllers), and the choice of another tab.

namespace healthui {

class PVTabBarTapObserver {
  public:
    virtual ~PVTabBarTapObserver() = default;
    virtual void didTapTabBarIcon() {}
    virtual void didChangeToAnotherTab() {}
};

}  // namespace healthui

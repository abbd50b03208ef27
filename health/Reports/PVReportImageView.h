#pragma once
// The image view of report contents.

#include <string>

#include "ui/views/ImageView.h"

class PVReportImageView : public ui::ImageView {
  public:
    using ui::ImageView::ImageView;

    std::string className() const override { return "PVReportImageView"; }
};

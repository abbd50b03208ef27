#pragma once
// The round white play button of a video poster: the "play_button" symbol,
// multiplied onto a white disc that is as wide as the symbol. The symbol is
// set up once, the first time the button is put into a view.

#include <memory>
#include <string>

#include "ui/controls/Button.h"

namespace gfx {
class Image;
}
namespace ui {
class ImageView;
}

// The "play_button" image, drawn by the app: a dark triangle on a clear square.
std::shared_ptr<gfx::Image> VLPlayButtonImage();

class VLPlayButton : public ui::Button {
  public:
    VLPlayButton() : ui::Button(ui::ButtonType::Custom) {}

    std::string className() const override { return "VLPlayButton"; }

    const std::shared_ptr<ui::ImageView>& playSymbolLayer() const { return playSymbolLayer_; }
    void setPlaySymbolLayer(std::shared_ptr<ui::ImageView> layer) {
        playSymbolLayer_ = std::move(layer);
    }

    // ui::View:
    void didMoveToSuperview() override;
    void layoutSubviews() override;

  private:
    void setupPlaySymbol();

    std::shared_ptr<ui::ImageView> playSymbolLayer_;
};

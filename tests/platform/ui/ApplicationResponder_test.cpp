// The application's place at the end of the responder chain.
#include <gtest/gtest.h>

#include "ui/app/Application.h"
#include "ui/app/ApplicationDelegate.h"

namespace {

class PlainDelegate : public ui::Responder, public ui::ApplicationDelegate {};

// An app may be its own delegate; the chain must still end.
class SelfDelegatingApplication : public ui::Application, public ui::ApplicationDelegate {};

}  // namespace

TEST(ApplicationResponder, TheDelegateFollowsUnlessItIsTheApplicationItself) {
    auto app = std::make_shared<ui::Application>();
    auto delegate = std::make_shared<PlainDelegate>();
    app->setDelegate(delegate);
    EXPECT_EQ(app->nextResponder().get(), static_cast<ui::Responder*>(delegate.get()));

    auto own = std::make_shared<SelfDelegatingApplication>();
    own->setDelegate(own);
    EXPECT_EQ(own->nextResponder(), nullptr);
}

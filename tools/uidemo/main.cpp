// uidemo: the toolkit's gallery, run by the host like any app
// (uidemo --device 390x844 --script s.txt --screenshot out.png --dump tree.json).

#include <memory>

#include "GalleryDelegate.h"
#include "ui/app/ApplicationMain.h"

int main(int argc, char** argv) {
    return ui::ApplicationMain(argc, argv,
                               [] { return std::make_shared<uidemo::GalleryDelegate>(); });
}

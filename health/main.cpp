// The Health app's entry: the platform's main loop with the app's delegate,
// or the view demo's.

#include "VLApplicationEntry.h"

int main(int argc, char** argv) {
    return VLApplicationEntry(argc, argv);
}

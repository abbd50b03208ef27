#pragma once
// What the container asks of the application object: a rebuild of the whole
// view hierarchy after the horizontal size class changed.

#include "ui/views/TraitCollection.h"

class XEContainerViewController;

class XEContainerViewControllerDelegate {
  public:
    virtual ~XEContainerViewControllerDelegate() = default;
    virtual void containerViewControllerRebuildViewControllerHierarchyForTraitCollection(
        XEContainerViewController& container,
        const ui::TraitCollection& traitCollection) {
        (void)container;
        (void)traitCollection;
    }
};

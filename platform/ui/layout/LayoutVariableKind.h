#pragma once
// The layout variables of a view that diagnostics name: its size, its
// position, and the size of its content. This engine keeps the content size
// in the view's own width and height (through hugging and compression
// resistance), so it never reports the content kinds as ambiguous.

namespace ui {

enum class LayoutVariableKind { Width, Height, MinX, MinY, ContentWidth, ContentHeight };

// ".Width", ".Height", ".minX", ".minY", ".contentWidth", ".contentHeight".
inline const char* layoutVariableKindName(LayoutVariableKind kind) {
    switch (kind) {
        case LayoutVariableKind::Width:
            return ".Width";
        case LayoutVariableKind::Height:
            return ".Height";
        case LayoutVariableKind::MinX:
            return ".minX";
        case LayoutVariableKind::MinY:
            return ".minY";
        case LayoutVariableKind::ContentWidth:
            return ".contentWidth";
        case LayoutVariableKind::ContentHeight:
            return ".contentHeight";
    }
    return "";
}

}  // namespace ui

#pragma once
// A PDF document of pages written to a file: beginPage, draw through
// context(), endPage, and close() (or destruction) finishes the file.

#include <memory>
#include <optional>
#include <string>

#include "base/Error.h"
#include "gfx/Context.h"

namespace gfx {

class PDFContext {
  public:
    // Pages default to `pageSize` points (US Letter unless given).
    explicit PDFContext(std::string path, Size pageSize = {612, 792});
    ~PDFContext();
    PDFContext(const PDFContext&) = delete;
    PDFContext& operator=(const PDFContext&) = delete;

    // Whether the file could be created.
    [[nodiscard]] std::optional<base::Error> error() const { return error_; }

    void beginPage();
    void beginPage(Size size);
    // The current page's context; valid between beginPage and endPage.
    Context& context();
    void endPage();
    int pageCount() const { return pages_; }
    bool isInPage() const { return context_ != nullptr; }

    // Ends an open page and finishes the file.
    [[nodiscard]] std::optional<base::Error> close();

  private:
    std::string path_;
    Size pageSize_;
    cairo_surface_t* surface_ = nullptr;
    std::unique_ptr<Context> context_;
    int pages_ = 0;
    bool closed_ = false;
    std::optional<base::Error> error_;
};

}  // namespace gfx

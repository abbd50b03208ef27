#pragma once
// A PDF document of pages written to a file or into a growing data buffer:
// beginPage, draw through context(), endPage, and close() (or destruction)
// finishes the document.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Error.h"
#include "gfx/Context.h"

namespace gfx {

// The document information a PDF reader shows; empty fields are left out.
struct PDFDocumentInfo {
    std::string title = {};
    std::string author = {};
    std::string subject = {};
    std::string keywords = {};
    std::string creator = {};
    bool operator==(const PDFDocumentInfo&) const = default;
};

class PDFContext {
  public:
    using Data = std::vector<uint8_t>;

    // Pages default to `pageSize` points (US Letter unless given).
    explicit PDFContext(std::string path, Size pageSize = {612, 792});
    // Appends the document to `data` as cairo writes it; the bytes are a
    // complete PDF once close() has returned.
    explicit PDFContext(std::shared_ptr<Data> data, Size pageSize = {612, 792});
    ~PDFContext();
    PDFContext(const PDFContext&) = delete;
    PDFContext& operator=(const PDFContext&) = delete;

    // Whether the file could be created.
    [[nodiscard]] std::optional<base::Error> error() const { return error_; }

    // Only before the first page: readers take the information from the
    // document's start.
    void setDocumentInfo(const PDFDocumentInfo& info);

    void beginPage();
    void beginPage(Size size);
    // The current page's context; valid between beginPage and endPage.
    Context& context();
    void endPage();
    int pageCount() const { return pages_; }
    bool isInPage() const { return context_ != nullptr; }

    // Ends an open page and finishes the document.
    [[nodiscard]] std::optional<base::Error> close();

  private:
    void checkSurface();

    std::string path_;
    std::shared_ptr<Data> data_;
    Size pageSize_;
    cairo_surface_t* surface_ = nullptr;
    std::unique_ptr<Context> context_;
    int pages_ = 0;
    bool begun_ = false;
    bool closed_ = false;
    std::optional<base::Error> error_;
};

}  // namespace gfx

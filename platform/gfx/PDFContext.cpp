/*
 * Writes a multi-page PDF through a cairo PDF surface, to a file or into a shared byte buffer.
 * Each page gets its own Context over the one surface; endPage drops it and emits the page, and
 * beginPage ends a page left open. The order is document info, pages, then close, which the
 * destructor supplies when the caller did not. The first error is kept in error_ and answered from
 * then on.
 */
#include "gfx/PDFContext.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <utility>

#include "base/Assert.h"
#include "base/Logger.h"

namespace gfx {

namespace {

base::Error pdfError(cairo_status_t status, const std::string& path) {
    // An empty path means the document goes to a data buffer, so there is no file to name.
    if (path.empty()) {
        return base::Error(
            "gfx.pdf", static_cast<int64_t>(status),
            {{base::Error::kDescriptionKey,
              std::string("Cannot write the PDF data: ") + cairo_status_to_string(status)}});
    }
    return base::Error("gfx.pdf", static_cast<int64_t>(status),
                       {{base::Error::kDescriptionKey, std::string("Cannot write the PDF file: ") +
                                                           cairo_status_to_string(status)},
                        {base::Error::kFilePathKey, path}});
}

cairo_status_t appendToData(void* closure, const unsigned char* bytes, unsigned int length) {
    auto* data = static_cast<PDFContext::Data*>(closure);
    data->insert(data->end(), bytes, bytes + length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

PDFContext::PDFContext(std::string path, Size pageSize)
    : path_(std::move(path)), pageSize_(pageSize) {
    surface_ = cairo_pdf_surface_create(path_.c_str(), pageSize_.width, pageSize_.height);
    checkSurface();
}

PDFContext::PDFContext(std::shared_ptr<Data> data, Size pageSize)
    : data_(std::move(data)), pageSize_(pageSize) {
    BASE_ASSERT(data_ != nullptr);
    // Cairo keeps the raw pointer and writes through it until the surface is finished; data_ holds
    // the buffer alive for that long.
    surface_ = cairo_pdf_surface_create_for_stream(appendToData, data_.get(), pageSize_.width,
                                                   pageSize_.height);
    checkSurface();
}

void PDFContext::checkSurface() {
    cairo_status_t status = cairo_surface_status(surface_);
    if (status != CAIRO_STATUS_SUCCESS)
        error_ = pdfError(status, path_);
}

void PDFContext::setDocumentInfo(const PDFDocumentInfo& info) {
    BASE_ASSERT(!begun_ && !closed_, "Document info must be set before the first page");
    const std::pair<cairo_pdf_metadata_t, const std::string*> fields[] = {
        {CAIRO_PDF_METADATA_TITLE, &info.title},     {CAIRO_PDF_METADATA_AUTHOR, &info.author},
        {CAIRO_PDF_METADATA_SUBJECT, &info.subject}, {CAIRO_PDF_METADATA_KEYWORDS, &info.keywords},
        {CAIRO_PDF_METADATA_CREATOR, &info.creator},
    };
    for (const auto& [key, value] : fields) {
        if (!value->empty())
            cairo_pdf_surface_set_metadata(surface_, key, value->c_str());
    }
}

PDFContext::~PDFContext() {
    // Whoever wants the outcome calls close(); a file finished here can only log it.
    if (closed_)
        return;
    if (auto error = close())
        base::Logger("gfx", "pdf").error(error->localizedDescription());
}

void PDFContext::beginPage() {
    beginPage(pageSize_);
}

void PDFContext::beginPage(Size size) {
    BASE_ASSERT(!closed_);
    begun_ = true;
    if (context_)
        endPage();
    // Cairo applies a size to the current page, so it has to be set before anything is drawn on
    // it.
    cairo_pdf_surface_set_size(surface_, size.width, size.height);
    cairo_t* cr = cairo_create(surface_);
    context_ = std::make_unique<Context>(cr, size, 1);
    cairo_destroy(cr);
}

Context& PDFContext::context() {
    BASE_ASSERT(context_ != nullptr);
    return *context_;
}

void PDFContext::endPage() {
    if (!context_)
        return;
    // The extra reference keeps cairo's context alive past the Context's end, which must come
    // first so that groups still open are finished onto the page before it is shown.
    cairo_t* cr = cairo_reference(context_->native());
    context_.reset();
    cairo_show_page(cr);
    cairo_destroy(cr);
    ++pages_;
}

std::optional<base::Error> PDFContext::close() {
    if (closed_)
        return error_;
    endPage();
    closed_ = true;
    // Finishing writes the rest of the document, so the status is read only after it. An error
    // from opening the file takes precedence.
    cairo_surface_finish(surface_);
    cairo_status_t status = cairo_surface_status(surface_);
    if (status != CAIRO_STATUS_SUCCESS && !error_)
        error_ = pdfError(status, path_);
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    return error_;
}

}  // namespace gfx

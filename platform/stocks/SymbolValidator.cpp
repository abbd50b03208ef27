/*
 * Runs a paged search with at most one request in flight. validateSymbol() sets the result budget,
 * and each answer reduces it, starts the next page if one is due and passes its batch to the
 * delegate. An error ends the search.
 */
#include "stocks/SymbolValidator.h"

#include <algorithm>

#include "stocks/ServiceRequest.h"
#include "stocks/SymbolValidatorDelegate.h"

void SymbolValidator::validateSymbol(const std::string& text, size_t maxResults) {
    cancel();
    if (text.empty() || maxResults == 0) {
        if (auto delegate = delegate_.lock())
            delegate->symbolValidatorDidValidateSymbols(*this, {});
        return;
    }
    remaining_ = maxResults;
    requestPage(text, {});
}

void SymbolValidator::requestPage(const std::string& text, const std::string& cursor) {
    request_ = ServiceRequest::searchRequest(
        text, std::min(remaining_, ServiceRequest::kSearchPageSize), cursor);
    // The validator must be owned by a shared_ptr; otherwise this stays empty and every answer is
    // dropped.
    std::weak_ptr<SymbolValidator> weakSelf = weak_from_this();
    auto request = request_;
    request_->start([weakSelf, request, text](base::Result<ServiceRequest::Response> result) {
        auto self = weakSelf.lock();
        // Drops an answer whose request was cancelled or replaced meanwhile.
        if (!self || self->request_ != request)
            return;
        self->request_ = nullptr;
        if (!result.ok()) {
            if (auto delegate = self->delegate_.lock())
                delegate->symbolValidatorDidFailWithError(*self, result.error());
            return;
        }
        auto batch = std::move(result->searchResults);
        if (batch.size() > self->remaining_)
            batch.resize(self->remaining_);
        self->remaining_ -= batch.size();
        // A page that brings nothing ends the search too, whatever its cursor says.
        if (self->remaining_ > 0 && !batch.empty() && result->nextSearchCursor)
            self->requestPage(text, *result->nextSearchCursor);
        // The next page is requested first, so isLoading() tells the delegate whether more
        // follows, and cancel() from the callback stops it.
        if (auto delegate = self->delegate_.lock())
            delegate->symbolValidatorDidValidateSymbols(*self, batch);
    });
}

void SymbolValidator::cancel() {
    if (!request_)
        return;
    // Cleared before cancelling, so a completion run from within cancel() no longer matches and is
    // ignored.
    auto request = std::move(request_);
    request_ = nullptr;
    request->cancel();
}

#include "stocks/SymbolValidator.h"

#include "stocks/ServiceRequest.h"
#include "stocks/SymbolValidatorDelegate.h"

void SymbolValidator::validateSymbol(const std::string& text) {
    cancel();
    if (text.empty()) {
        if (auto delegate = delegate_.lock())
            delegate->symbolValidatorDidValidateSymbols(*this, {});
        return;
    }
    request_ = ServiceRequest::searchRequest(text);
    std::weak_ptr<SymbolValidator> weakSelf = weak_from_this();
    auto request = request_;
    request_->start([weakSelf, request](base::Result<ServiceRequest::Response> result) {
        auto self = weakSelf.lock();
        if (!self || self->request_ != request)
            return;
        self->request_ = nullptr;
        auto delegate = self->delegate_.lock();
        if (!delegate)
            return;
        if (result.ok())
            delegate->symbolValidatorDidValidateSymbols(*self, result->searchResults);
        else
            delegate->symbolValidatorDidFailWithError(*self, result.error());
    });
}

void SymbolValidator::cancel() {
    if (!request_)
        return;
    auto request = std::move(request_);
    request_ = nullptr;
    request->cancel();
}

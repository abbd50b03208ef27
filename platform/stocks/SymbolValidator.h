#pragma once
// Symbol search: asks the service which symbols match what the user typed
// and tells the delegate, one batch a page of the service's answer, until
// the results reach the limit or the pages run out. A new search replaces
// the one running; an empty text answers no results at once. Main thread.

#include <cstddef>
#include <memory>
#include <string>

class ServiceRequest;
class SymbolValidatorDelegate;

class SymbolValidator : public std::enable_shared_from_this<SymbolValidator> {
  public:
    SymbolValidator() = default;
    SymbolValidator(const SymbolValidator&) = delete;
    SymbolValidator& operator=(const SymbolValidator&) = delete;

    std::shared_ptr<SymbolValidatorDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SymbolValidatorDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    void validateSymbol(const std::string& text, size_t maxResults);
    void cancel();
    bool isLoading() const { return request_ != nullptr; }

  private:
    void requestPage(const std::string& text, const std::string& cursor);

    size_t remaining_ = 0;
    std::weak_ptr<SymbolValidatorDelegate> delegate_;
    std::shared_ptr<ServiceRequest> request_;
};

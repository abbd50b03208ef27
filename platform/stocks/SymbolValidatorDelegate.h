/*
 * Receives a SymbolValidator's result batches and failures.
 */
#pragma once
// Hears the answers of a symbol search. Main thread.

#include <vector>

#include "base/Error.h"
#include "stocks/SymbolSearchResult.h"

class SymbolValidator;

class SymbolValidatorDelegate {
  public:
    virtual ~SymbolValidatorDelegate() = default;
    // Can come several times a search; each batch adds to the earlier ones and may be empty.
    virtual void symbolValidatorDidValidateSymbols(
        SymbolValidator& validator,
        const std::vector<SymbolSearchResult>& results) = 0;
    // Ends the search; batches already delivered stand.
    virtual void symbolValidatorDidFailWithError(SymbolValidator& validator,
                                                 const base::Error& error) = 0;
};

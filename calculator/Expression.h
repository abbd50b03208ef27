#pragma once
// Something that evaluates to a decimal number: an operand, or a node of the
// expression tree. The interface only.

#include <optional>
#include <string>

#include "calculate/Decimal.h"

class Expression {
  public:
    virtual ~Expression() = default;

    virtual std::optional<calculate::Decimal> evaluate() const = 0;
    virtual bool isValidExpression() const = 0;
    virtual std::string description() const = 0;
};

/*
 * Turns 1 or 2 into an Arity; the switch rejects numbers a plain cast would accept.
 */
#include "Operator.h"

std::optional<Arity> arityFromRawValue(int64_t rawValue) {
    switch (rawValue) {
        case 1:
            return Arity::Unary;
        case 2:
            return Arity::Binary;
        default:
            return std::nullopt;
    }
}

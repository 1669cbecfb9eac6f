#pragma once

#include <string>

#include "adomd/provider_error.h"

namespace engine {

// A statement that cannot be evaluated: an unknown name, a wrong argument, a set where a
// member belongs. The message names what is wrong; the statement fails as a whole.
class EvaluationError : public adomd::ProviderError {
 public:
  using adomd::ProviderError::ProviderError;
};

// A failure confined to one cell, such as a division by zero: that cell shows the message
// and the others are answered.
class CellError : public EvaluationError {
 public:
  using EvaluationError::EvaluationError;
};

}  // namespace engine

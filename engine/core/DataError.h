#pragma once
#include <stdexcept>
#include <string>

namespace gh {

// Bad content: the message names the file and, where known, the object, component and field.
class DataError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace gh

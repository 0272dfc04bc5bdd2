#pragma once
#include <stdexcept>

namespace gh {

// A store that cannot be opened or written: names the folder or file and what went wrong.
class StoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace gh

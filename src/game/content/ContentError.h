// A content file that cannot be used. The text names the file, the object and the
// field ("level07.json: objects[12] (barrier): \"size\": expected 3 positive
// numbers"), so the message alone tells the author what to fix.
#pragma once

#include <stdexcept>

namespace game::content {

class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace game::content

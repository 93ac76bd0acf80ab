#pragma once
// Raised when a picture cannot be made or read.

#include <stdexcept>
#include <string>

class PictureError : public std::runtime_error {
public:
    explicit PictureError(const std::string& message) : std::runtime_error(message) {}
};

// PNG pictures of the screen: 16-colour palette images of the framebuffer with its text
// overlay, or of the text screen.
#pragma once
#include <string>

#include "platform/screen_image.h"

namespace platform {

// Encodes a picture as a PNG with the 16-colour palette (4 bits per pixel, picture_deflate.h); false
// when the picture is empty, has fewer pixels than its size or is larger than 16384 on a side.
bool EncodePng(const IndexedImage& img, std::string& png);
// Writes a picture to the file `path` (a host path; the file is written whole or not at all).
bool WritePng(const IndexedImage& img, const std::string& path);
// The PNG of the screen `fb` and `text` show, ComposeScreen's picture (the rows packed straight from
// the framebuffer, without that picture); false only for a screen with no pixels.
bool EncodeScreenPng(const Framebuffer& fb, const TextScreen& text, std::string& png);
// Writes the current screen as a PNG: the graphics screen with its text overlay in a graphics mode,
// the text screen rendered at 640 x 400 in text mode.
bool WriteScreenPng(const std::string& path);

}  // namespace platform

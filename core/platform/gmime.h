#pragma once
// GMime, loaded at its first use (gmime.cpp): whether it could be loaded.

namespace vorna {

bool gmime_k_dispozici();

} // namespace vorna

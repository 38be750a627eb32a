/*
 * Upper-cases only the ASCII letters a to z, leaving every other byte, UTF-8 included, unchanged.
 */
#include "LocTypes.h"

namespace zq::i18n {

std::string LocUpperCase(std::string_view name) {
    std::string upper(name);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

} // namespace zq::i18n

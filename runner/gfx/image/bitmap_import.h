#pragma once
// How a decoded image becomes a 32-bit bitmap. All off: any depth is converted to opaque pixels and
// nothing else is done to them.
struct BitmapImport {
    bool removeBackground = false;  // the bottom-left pixel's colour turns transparent; cleared pixels take
                                    // an opaque neighbour's colour so filtering does not bleed the key in
    bool smooth = false;            // with removeBackground: pixels beside transparent ones lose some alpha
    bool direct = false;            // a 32-bit image is copied as is, alpha kept; other depths give an
                                    // invalid bitmap
};

// How images loaded or captured by the game are read: their alpha is kept unless their background is
// removed, when they are read as opaque pixels first.
inline BitmapImport KeyedImport(bool removeBackground, bool smooth) {
    return {.removeBackground = removeBackground, .smooth = smooth, .direct = !removeBackground};
}

// findLSB of desktop GLSL, which GLSL ES 3.00 lacks: the index of the lowest set bit, -1
// for zero. The lowest bit alone (x & -x) is located by halving masks.
int fxFindLSB(uint x) {
    if (x == 0u) return -1;
    uint bit = x & (~x + 1u);
    int index = 0;
    if ((bit & 0xFFFF0000u) != 0u) index += 16;
    if ((bit & 0xFF00FF00u) != 0u) index += 8;
    if ((bit & 0xF0F0F0F0u) != 0u) index += 4;
    if ((bit & 0xCCCCCCCCu) != 0u) index += 2;
    if ((bit & 0xAAAAAAAAu) != 0u) index += 1;
    return index;
}
int fxFindLSB(int x) { return fxFindLSB(uint(x)); }

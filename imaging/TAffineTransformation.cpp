#include "TAffineTransformation.h"

void TAffineTransformation::Clear() { Matrix = {1, 0, 0, 0, 1, 0}; }
void TAffineTransformation::Translate(double, double) {}
void TAffineTransformation::Rotate(double) {}
void TAffineTransformation::Scale(double, double) {}
TFloatPoint TAffineTransformation::Transform(TFloatPoint p) const { return p; }
bool TAffineTransformation::Inverse(TAffineTransformation&) const { return false; }

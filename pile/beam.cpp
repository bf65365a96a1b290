#include "pile/beam.h"

#include <array>

namespace korven::pile {

namespace {

using Matrix4 = ElementMatrix;

// The bending stiffness EI / L^3 [12 6L -12 6L; 6L 4L2 -6L 2L2; ...].
Matrix4 Bending(double EI, double L) {
  const double a = EI / (L * L * L);
  const double b = a * L;
  const double c = b * L;
  return {{{12 * a, 6 * b, -12 * a, 6 * b},
           {6 * b, 4 * c, -6 * b, 2 * c},
           {-12 * a, -6 * b, 12 * a, -6 * b},
           {6 * b, 2 * c, -6 * b, 4 * c}}};
}

// Bending less P times the consistent geometric stiffness
// 1 / (30 L) [36 3L -36 3L; 3L 4L2 -3L -L2; -36 -3L 36 -3L; 3L -L2 -3L 4L2]:
// a compression P > 0 softens the element.
Matrix4 BeamColumnElement(double EI, double L, double P) {
  Matrix4 k = Bending(EI, L);
  const double g = P / (30.0 * L);
  const Matrix4 geo = {{{36, 3 * L, -36, 3 * L},
                        {3 * L, 4 * L * L, -3 * L, -L * L},
                        {-36, -3 * L, 36, -3 * L},
                        {3 * L, -L * L, -3 * L, 4 * L * L}}};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) k[i][j] -= g * geo[i][j];
  }
  return k;
}

}  // namespace

ElementMatrix BeamColumnMatrix(double EI, double L, double P) {
  return BeamColumnElement(EI, L, P);
}

std::vector<ElementMatrix> BeamColumnMatrices(const BeamColumn& beam) {
  const int elements = static_cast<int>(beam.x.size()) - 1;
  std::vector<ElementMatrix> k(elements > 0 ? elements : 0);
  for (int e = 0; e < elements; ++e) {
    k[e] = BeamColumnElement(beam.EI[e], beam.x[e + 1] - beam.x[e], beam.P);
  }
  return k;
}

void AddElementStiffness(const std::vector<ElementMatrix>& k, BandMatrix& K) {
  const int elements = static_cast<int>(k.size());
  for (int e = 0; e < elements; ++e) {
    const int first = 2 * e;
    for (int i = 0; i < 4; ++i) {
      for (int j = i; j < 4; ++j) K.at(first + i, first + j) += k[e][i][j];
    }
  }
}

void AddElementForces(const std::vector<ElementMatrix>& k,
                      const std::vector<double>& u, std::vector<double>& out) {
  const int elements = static_cast<int>(k.size());
  for (int e = 0; e < elements; ++e) {
    const int first = 2 * e;
    for (int i = 0; i < 4; ++i) {
      double f = 0.0;
      for (int j = 0; j < 4; ++j) f += k[e][i][j] * u[first + j];
      out[first + i] += f;
    }
  }
}

void AddBeamColumnStiffness(const BeamColumn& beam, BandMatrix& K) {
  AddElementStiffness(BeamColumnMatrices(beam), K);
}

void AddBeamColumnForces(const BeamColumn& beam, const std::vector<double>& u,
                         std::vector<double>& out) {
  AddElementForces(BeamColumnMatrices(beam), u, out);
}

ElementMoments ElementEndMoments(const BeamColumn& beam, int e,
                                 const std::vector<double>& u) {
  const double L = beam.x[e + 1] - beam.x[e];
  const Matrix4 k = Bending(beam.EI[e], L);
  const int first = 2 * e;
  double f1 = 0.0;
  double f3 = 0.0;
  for (int j = 0; j < 4; ++j) {
    f1 += k[1][j] * u[first + j];
    f3 += k[3][j] * u[first + j];
  }
  // The element's end moments act on the nodes; the moment in the beam is
  // EI y'': -f1 at its start, f3 at its end (integration by parts of the
  // bending energy).
  ElementMoments m;
  m.start = -f1;
  m.end = f3;
  m.shear = (m.end - m.start) / L;
  return m;
}

}  // namespace korven::pile

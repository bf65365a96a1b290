#pragma once
// Beam-column elements: Hermite cubics, two unknowns a node (deflection y
// and rotation dy/dz), with the consistent geometric stiffness of an axial
// compression P (P-delta). Between nodes without load the cubic is the
// exact deflection of the beam, so the moments taken from the element end
// forces are exact there. Standard library only.

#include <array>
#include <vector>

#include "pile/band_matrix.h"

namespace korven::pile {

struct BeamColumn {
  std::vector<double> x;   // m, the nodes, increasing
  std::vector<double> EI;  // kN.m2, of each element (x.size() - 1)
  double P = 0.0;          // kN, axial compression (positive softens)
};

// An element's bending stiffness less P times its geometric stiffness, in
// the order y1, rotation1, y2, rotation2.
using ElementMatrix = std::array<std::array<double, 4>, 4>;
ElementMatrix BeamColumnMatrix(double EI, double L, double P);
// The matrices of the beam's elements.
std::vector<ElementMatrix> BeamColumnMatrices(const BeamColumn& beam);
// Adds the element matrices k (element e joins nodes e and e + 1) into K.
void AddElementStiffness(const std::vector<ElementMatrix>& k, BandMatrix& K);
// out += k u, element by element.
void AddElementForces(const std::vector<ElementMatrix>& k,
                      const std::vector<double>& u, std::vector<double>& out);

// Adds the elements' bending stiffness less P times their geometric
// stiffness into K (2 x.size() unknowns: y then rotation of each node).
void AddBeamColumnStiffness(const BeamColumn& beam, BandMatrix& K);

// out += (bending - P geometric) u: the forces the elements take at the
// nodes under the displacements u.
void AddBeamColumnForces(const BeamColumn& beam, const std::vector<double>& u,
                         std::vector<double>& out);

// The bending moment EI y'' (kN.m) at the start and end of element e and
// its shear dM/dx (kN), from the element's bending end forces.
struct ElementMoments {
  double start = 0.0;
  double end = 0.0;
  double shear = 0.0;
};
ElementMoments ElementEndMoments(const BeamColumn& beam, int e,
                                 const std::vector<double>& u);

}  // namespace korven::pile

#!/usr/bin/env python3
"""A plain Python reference of the pile on p-y springs, for one case.

The same equations as the pile library, written again straightforwardly:
Matlock's (1970) static soft-clay curve with its straight start to
0.01 y50, springs lumped at the nodes over their shares (the head's and
the toe's half shares by 2 Gauss points), Hermite beam
elements, Newton-Raphson with the tangent stiffness (the secant where the
curve is level), a banded LDL^T. The case is the benchmark's: a pile D
0.8 m, 20 m in soft clay (su 30 kPa, eps50 0.01, gamma' 8 kN/m3, water at
the surface), free head, H 200 kN, 199 elements.

    tools/py_reference.py [--repeat N] [--compare HEAD_DEFLECTION_M]

prints the head deflection, the largest moment and the time of one
analysis; with --compare, checks the head deflection against the C++ one
to 1e-3 of itself (exit status 1 if not).
"""

import argparse
import math
import sys
import time

D = 0.8
LENGTH = 20.0
EI = 3.0e7 * math.pi * D ** 4 / 64.0
SU = 30.0
EPS50 = 0.01
GAMMA = 8.0
H = 200.0
ELEMENTS = 199
TOLERANCE = 1e-6
MAX_ITERATIONS = 100


def matlock_curve(z):
    """pu (kN/m), y50 (m) and the straight start's end and slope."""
    sigma_v = GAMMA * z
    pu = min(3.0 * SU * D + sigma_v * D + 0.5 * SU * z, 9.0 * SU * D)
    y50 = 2.5 * EPS50 * D
    y_start = 0.01 * y50
    k_start = 0.5 * pu * (y_start / y50) ** (1.0 / 3.0) / y_start
    return pu, y50, y_start, k_start


def spring(curve, y):
    """p (kN/m), dp/dy and p/y at deflection y."""
    pu, y50, y_start, k_start = curve
    a = abs(y)
    if a <= y_start:
        return k_start * y, k_start, k_start
    if a >= 8.0 * y50:
        p = pu
        slope = 0.0
    else:
        p = 0.5 * pu * (a / y50) ** (1.0 / 3.0)
        slope = p / (3.0 * a)
    return math.copysign(p, y), slope, p / a


def element_matrix(ei, length):
    a = ei / length ** 3
    L = length
    return [[12 * a, 6 * a * L, -12 * a, 6 * a * L],
            [6 * a * L, 4 * a * L * L, -6 * a * L, 2 * a * L * L],
            [-12 * a, -6 * a * L, 12 * a, -6 * a * L],
            [6 * a * L, 2 * a * L * L, -6 * a * L, 4 * a * L * L]]


def solve_band(band, b):
    """LDL^T of a symmetric band (rows of 4: the diagonal and 3 right of
    it), then the solution of band x = b."""
    n = len(b)
    a = [row[:] for row in band]
    for i in range(n):
        d = a[i][0]
        if d <= 0.0:
            raise ValueError("not positive definite")
        ls = [0.0] * 4
        for j in range(1, 4):
            if i + j < n:
                ls[j] = a[i][j] / d
        for j in range(1, 4):
            if i + j >= n:
                break
            for k in range(j, 4):
                if i + k < n:
                    a[i + j][k - j] -= ls[j] * a[i][k]
        for j in range(1, 4):
            a[i][j] = ls[j]
    x = b[:]
    for i in range(n):
        for j in range(1, 4):
            if i + j < n:
                x[i + j] -= a[i][j] * x[i]
    for i in range(n):
        x[i] /= a[i][0]
    for i in range(n - 1, -1, -1):
        for j in range(1, 4):
            if i + j < n:
                x[i] -= a[i][j] * x[i + j]
    return x


def analyse():
    nodes = ELEMENTS + 1
    h = LENGTH / ELEMENTS
    z = [LENGTH * i / ELEMENTS for i in range(nodes)]
    # Each node's springs: (curve, length). An inner node's share is the
    # node's curve over h; the head's and the toe's half shares are
    # integrated by 2 Gauss points.
    gauss = 1.0 / math.sqrt(3.0)
    springs = [[(matlock_curve(zi), h)] for zi in z]
    for i, (a, b) in ((0, (0.0, h / 2)), (nodes - 1, (LENGTH - h / 2, LENGTH))):
        mid, half = (a + b) / 2, (b - a) / 2
        springs[i] = [(matlock_curve(mid - gauss * half), half),
                      (matlock_curve(mid + gauss * half), half)]
    ke = element_matrix(EI, h)
    n = 2 * nodes
    u = [0.0] * n
    last_change = math.inf
    force_tolerance = TOLERANCE * (abs(H) + 1.0)
    for iteration in range(MAX_ITERATIONS + 1):
        f = [0.0] * n
        k_spring = [0.0] * nodes
        for i in range(nodes):
            force = tangents = secants = 0.0
            for curve, length in springs[i]:
                p, tangent, secant = spring(curve, u[2 * i])
                force += p * length
                tangents += tangent * length
                secants += secant * length
            f[2 * i] = force
            k_spring[i] = tangents if tangents > 0.0 else secants
        # r = F - K u - springs
        r = [0.0] * n
        r[0] = H
        for e in range(ELEMENTS):
            for a in range(4):
                r[2 * e + a] -= sum(ke[a][b] * u[2 * e + b] for b in range(4))
        for i in range(n):
            r[i] -= f[i]
        largest = max(abs(u[2 * i]) for i in range(nodes))
        unbalanced = max(max(abs(r[2 * i]), abs(r[2 * i + 1]) / D)
                         for i in range(nodes))
        if (iteration > 0 and last_change <= TOLERANCE * (largest + 1e-6 * D)
                and unbalanced <= force_tolerance):
            break
        if iteration == MAX_ITERATIONS:
            raise RuntimeError("not converged")
        band = [[0.0] * 4 for _ in range(n)]
        for e in range(ELEMENTS):
            for a in range(4):
                for b in range(a, 4):
                    band[2 * e + a][b - a] += ke[a][b]
        for i in range(nodes):
            band[2 * i][0] += k_spring[i]
        du = solve_band(band, r)
        last_change = max(abs(du[2 * i]) for i in range(nodes))
        u = [u[i] + du[i] for i in range(n)]
    # Moments at the nodes, EI y'' from the element end forces.
    moments = [0.0] * nodes
    for e in range(ELEMENTS):
        ue = u[2 * e:2 * e + 4]
        start = -sum(ke[1][b] * ue[b] for b in range(4))
        end = sum(ke[3][b] * ue[b] for b in range(4))
        moments[e] += start if e == 0 else 0.5 * start
        moments[e + 1] += end if e + 1 == ELEMENTS else 0.5 * end
    largest = max(moments, key=abs)
    return u[0], largest, iteration


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--compare", type=float)
    args = parser.parse_args()
    best = math.inf
    for _ in range(max(1, args.repeat)):
        start = time.perf_counter()
        y0, moment, iterations = analyse()
        best = min(best, time.perf_counter() - start)
    print(f"head deflection {y0:.9f} m, largest moment {moment:.3f} kN.m, "
          f"{iterations} iterations, {best * 1e3:.1f} ms")
    if args.compare is not None:
        difference = abs(y0 - args.compare) / abs(args.compare)
        print(f"against {args.compare:.9f} m: {difference:.2e} of it")
        return 0 if difference <= 1e-3 else 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

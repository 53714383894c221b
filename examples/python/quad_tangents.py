# The tangents of one textured quad with the velbrook package.
import numpy as np

import velbrook

positions = np.array([[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0]], np.float32)
texcoords = np.array([[0, 0], [1, 0], [1, 1], [0, 1]], np.float32)
normals = np.array([[0, 0, 1]] * 4, np.float32)
faces = np.array([[0, 1, 2, 3]])  # one quad; the same indices for all three attributes

tangents, binormals = velbrook.calculate(positions, texcoords, normals, faces)
for corner, (tangent, binormal) in enumerate(zip(tangents, binormals)):
    print(f"corner {corner}: tangent {tangent} binormal {binormal}")
print("velbrook", velbrook.__version__)

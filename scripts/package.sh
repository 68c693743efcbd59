#!/usr/bin/env bash
# Builds the Debian package: a Release build of the application alone in build-package/, then
# CPack's DEB generator; writes exactly one dist/<name>_<version>_<arch>.deb.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DFM_WARNINGS_AS_ERRORS=ON \
    -DFM_BUILD_TESTS=OFF -DFM_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-package --parallel "$(nproc)" --target file-manager-shell

# CPack leaves its package in the tree it runs in; only the .deb is kept, in a dist/ that holds
# no older one.
rm -rf build-package/_CPack_Packages build-package/*.deb
(cd build-package && cpack -G DEB >/dev/null)
mkdir -p dist
rm -f dist/*.deb
mv build-package/*.deb dist/

package=$(ls dist/*.deb)
echo "package: $package"
dpkg-deb --field "$package" Package Version Architecture Installed-Size Depends Recommends

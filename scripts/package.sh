#!/usr/bin/env bash
# Builds the Debian package: the package preset (a Release build of the application alone in
# build-package/), then CPack's DEB generator; writes exactly one dist/<name>_<version>_<arch>.deb.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

cmake --preset package >/dev/null
cmake --build --preset package --parallel "$(nproc)"

# CPack leaves its package in the tree it runs in; only the .deb is kept, in a dist/ that holds
# no older one.
rm -rf build-package/_CPack_Packages build-package/*.deb
cpack --preset package >/dev/null
mkdir -p dist
rm -f dist/*.deb
mv build-package/*.deb dist/

package=$(ls dist/*.deb)
echo "package: $package"
dpkg-deb --field "$package" Package Version Architecture Installed-Size Depends Recommends

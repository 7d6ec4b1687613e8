#!/bin/sh
# Doxygen's input filter: the headers' plain // comments become its documentation comments. The
# first line describes the file; a comment above a declaration documents it, and one after a
# member on the same line documents that member.
exec sed -e '1s|^// \(.*\)$|//! \\file\n//! \1|' \
         -e 's|^\([[:space:]]*\)// |\1/// |' \
         -e 's|\([;,{]\)\([[:space:]]*\)// |\1\2///< |' "$1"

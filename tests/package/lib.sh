# Sourced by the package tests, after tests/hosts/lib.sh.

# expect_page URL FILE TEXT: the address answers 200 and its body, kept in FILE, holds TEXT.
expect_page() {
    local code
    code=$(curl -s -o "$2" -w '%{http_code}' "$1")
    if [ "$code" != 200 ] || ! grep -q -- "$3" "$2"; then
        echo "FAIL: $1 answered $code without \"$3\""
        head -c 600 "$2"
        echo
        return 1
    fi
}

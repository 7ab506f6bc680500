// Keeps the library target non-empty while its areas are being filled in.

// The screen-lock verifier kept under sl_pin: a salted, deliberately slow
// one-way digest of the PIN (PBKDF2 with SHA-256), never the PIN itself.
// Text form: "pbkdf2-sha256$<iterations>$<salt, base64>$<digest, base64>".

var SL_PIN_ITERATIONS = 310000;

function sl_pin_base64(bytes) {
    return btoa(String.fromCharCode.apply(null, new Uint8Array(bytes)));
}

function sl_pin_bytes(base64) {
    return Uint8Array.from(atob(base64), function (c) { return c.charCodeAt(0); });
}

function sl_pin_digest(pin, salt, iterations) {
    return crypto.subtle.importKey("raw", new TextEncoder().encode(String(pin)), "PBKDF2", false, ["deriveBits"])
        .then(function (key) {
            return crypto.subtle.deriveBits({ name: "PBKDF2", hash: "SHA-256", salt: salt, iterations: iterations }, key, 256);
        })
        .then(sl_pin_base64);
}

// The verifier of a PIN, with a new random salt, in its text form. Slow by
// design: the login starts it beside its request to the server.
function sl_pin_verifier(pin) {
    var salt = crypto.getRandomValues(new Uint8Array(16));
    return sl_pin_digest(pin, salt, SL_PIN_ITERATIONS).then(function (digest) {
        return ["pbkdf2-sha256", SL_PIN_ITERATIONS, sl_pin_base64(salt), digest].join("$");
    });
}

function sl_pin_store(verifier) {
    localStorage.setItem("sl_pin", verifier);
}

// Sets the verifier from a PIN; resolves once stored.
function sl_pin_set(pin) {
    return sl_pin_verifier(pin).then(sl_pin_store);
}

// Resolves true exactly when the text matches the stored verifier; false
// when there is none or it cannot be read.
function sl_pin_check(text) {
    var parts = (localStorage.getItem("sl_pin") || "").split("$");
    var iterations = Number(parts[1]);
    if (parts.length !== 4 || parts[0] !== "pbkdf2-sha256" || !(iterations > 0)) return Promise.resolve(false);
    var salt;
    try {
        salt = sl_pin_bytes(parts[2]);
    } catch (e) {
        return Promise.resolve(false);
    }
    return sl_pin_digest(text, salt, iterations).then(function (digest) { return digest === parts[3]; });
}

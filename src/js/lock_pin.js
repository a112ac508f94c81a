// The screen-lock verifier kept under sl_pin: a salted, deliberately slow
// one-way digest of the PIN (PBKDF2 with SHA-256), never the PIN itself.
// Text form: "pbkdf2-sha256$<iterations>$<salt, base64>$<digest, base64>".

const ITERATIONS = 310000;
const VERIFIER_KEY = "sl_pin";

function base64_of(bytes) {
    return btoa(String.fromCharCode.apply(null, new Uint8Array(bytes)));
}

function bytes_of(base64) {
    return Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
}

function digest_of(pin, salt, iterations) {
    return crypto.subtle
        .importKey("raw", new TextEncoder().encode(String(pin)), "PBKDF2", false, ["deriveBits"])
        .then((key) => crypto.subtle.deriveBits({ name: "PBKDF2", hash: "SHA-256", salt, iterations }, key, 256))
        .then(base64_of);
}

// The verifier of a PIN, with a new random salt, in its text form. Slow by
// design: the login starts it beside its request to the server.
export function lock_pin_verifier(pin) {
    const salt = crypto.getRandomValues(new Uint8Array(16));
    return digest_of(pin, salt, ITERATIONS).then((digest) =>
        ["pbkdf2-sha256", ITERATIONS, base64_of(salt), digest].join("$"),
    );
}

export function store_lock_pin_verifier(verifier) {
    localStorage.setItem(VERIFIER_KEY, verifier);
}

// Sets the verifier from a PIN; resolves once stored.
export function set_lock_pin(pin) {
    return lock_pin_verifier(pin).then(store_lock_pin_verifier);
}

// Resolves true exactly when the text matches the stored verifier; false
// when there is none or it cannot be read.
export function check_lock_pin(text) {
    const parts = (localStorage.getItem(VERIFIER_KEY) || "").split("$");
    const iterations = Number(parts[1]);
    if (parts.length !== 4 || parts[0] !== "pbkdf2-sha256" || !(iterations > 0)) return Promise.resolve(false);
    let salt;
    try {
        salt = bytes_of(parts[2]);
    } catch {
        return Promise.resolve(false);
    }
    return digest_of(text, salt, iterations).then((digest) => digest === parts[3]);
}

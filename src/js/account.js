// The counter logged in on this terminal: the login keeps the session
// token and the user's fields (each as "user_" and its name) in local
// storage, and the game screen reads them from there.

const TOKEN_KEY = "token";

// Keeps what a successful login answered: its token and user.
export function keep_login(data) {
    localStorage.setItem(TOKEN_KEY, String(data.token));
    const user = data.user || {};
    Object.keys(user).forEach((field) => {
        const value = user[field];
        localStorage.setItem(
            "user_" + field,
            value !== null && typeof value === "object" ? JSON.stringify(value) : String(value),
        );
    });
}

export function account_fields() {
    return { user_id: localStorage.getItem("user_id"), username: localStorage.getItem("user_username") };
}

export function counter_display_name() {
    return localStorage.getItem("user_name") || "";
}

export function session_token() {
    return localStorage.getItem(TOKEN_KEY);
}

// The counter logged in on this terminal, as the login stored it.

export function account_fields() {
    return { user_id: localStorage.getItem("user_id"), username: localStorage.getItem("user_username") };
}

export function counter_display_name() {
    return localStorage.getItem("user_name") || "";
}

export function session_token() {
    return localStorage.getItem("token");
}

// A signal: listeners called in order with what happened.
export function signal() {
    const listeners = [];
    return {
        listen(listener) {
            listeners.push(listener);
        },
        emit(detail) {
            listeners.slice().forEach((listener) => listener(detail));
        },
    };
}

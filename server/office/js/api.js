// The admin API as the pages call it: the session cookie goes along (same
// origin), every POST carries the session's CSRF token in X-CSRF-Token, a
// refusal rejects with the server's message, and a call that finds no
// session (401) returns to the login page.
import { query_of, refusal_message } from '../rules/requests.js';

const CSRF_STORAGE = 'vantoria-office-csrf';
export const LOGIN_PAGE = '/office/';

export class Refused extends Error {
  constructor(status, message) {
    super(message);
    this.status = status;
  }
}

export function remember_csrf_token(token) {
  sessionStorage.setItem(CSRF_STORAGE, token || '');
}

function forget_session() {
  sessionStorage.removeItem(CSRF_STORAGE);
}

async function send(path, options) {
  let response;
  try {
    response = await fetch(path, { credentials: 'same-origin', cache: 'no-store', ...options });
  } catch {
    throw new Refused(0, refusal_message(0, null));
  }
  let body = null;
  try {
    body = await response.json();
  } catch {
    body = null;
  }
  if (response.status === 401 && path !== '/admin/login') {
    forget_session();
    window.location.assign(LOGIN_PAGE);
  }
  if (!response.ok || !body || body.success === false)
    throw new Refused(response.status, refusal_message(response.status, body));
  return body.data;
}

export function get(path, request = {}) {
  return send(path + query_of(request), { method: 'GET' });
}

export function post(path, body = {}) {
  return send(path, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', 'X-CSRF-Token': sessionStorage.getItem(CSRF_STORAGE) || '' },
    body: JSON.stringify(body),
  });
}

// Who is logged in ({username, name, role, csrf_token}); takes up the
// session's CSRF token for the POSTs that follow.
export async function current_admin() {
  const admin = await get('/admin/me');
  remember_csrf_token(admin.csrf_token);
  return admin;
}

export async function log_in(username, password) {
  const admin = await post('/admin/login', { username, password });
  remember_csrf_token(admin.csrf_token);
  return admin;
}

export async function log_out() {
  try {
    await post('/admin/logout');
  } finally {
    forget_session();
  }
}

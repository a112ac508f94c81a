// The login page: a session for the admin, then the office's frame.
import { log_in } from './api.js';
import { run_action } from './actions.js';

const form = document.getElementById('login');
const button = document.getElementById('login-button');
const notice = document.getElementById('notice');

form.addEventListener('submit', async (event) => {
  event.preventDefault();
  const username = document.getElementById('username').value.trim();
  const password = document.getElementById('password').value;
  const admin = await run_action(button, notice, () => log_in(username, password));
  if (admin) window.location.assign('/office/app.html');
});

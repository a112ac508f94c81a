'use strict';
// The back office's files as the server serves them from --office-dir: the
// right types and security headers, and nothing outside the folder (dot
// segments plain or encoded, backslashes, links out), nor anything but a
// regular file. Requests go out byte for byte (node:http leaves the path as
// written), so the server sees every ".." itself.
const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const http = require('node:http');
const { startServer } = require('../../../tests/lib/server');

const POLICY =
  "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; connect-src 'self'; " +
  "form-action 'self'; frame-ancestors 'none'; base-uri 'none'";
const SECRET = 'secret-outside-the-office';

function request(url, target, method = 'GET') {
  return new Promise((resolve, reject) => {
    const { hostname, port } = new URL(url);
    const outgoing = http.request({ hostname, port, path: target, method }, (response) => {
      let body = '';
      response.setEncoding('utf8');
      response.on('data', (chunk) => (body += chunk));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body }));
    });
    outgoing.on('error', reject);
    outgoing.end();
  });
}

describe('office pages', () => {
  let server;
  let folder;
  before(async () => {
    folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vantoria-office-'));
    const office = path.join(folder, 'office');
    fs.mkdirSync(path.join(office, 'js'), { recursive: true });
    fs.mkdirSync(path.join(office, 'css'));
    fs.writeFileSync(path.join(office, 'index.html'), '<!doctype html><title>login</title>');
    fs.writeFileSync(path.join(office, 'js', 'app.js'), 'export const app = 1;');
    fs.writeFileSync(path.join(office, 'css', 'office.css'), 'body{}');
    fs.writeFileSync(path.join(office, 'chart.svg'), '<svg xmlns="http://www.w3.org/2000/svg"/>');
    fs.writeFileSync(path.join(folder, 'secret.txt'), SECRET);
    fs.symlinkSync(path.join(folder, 'secret.txt'), path.join(office, 'leak.txt'));
    fs.symlinkSync(folder, path.join(office, 'outside'));
    fs.symlinkSync(path.join(office, 'js', 'app.js'), path.join(office, 'same.js'));
    server = await startServer({
      folder,
      adminListen: true,
      args: ['--office-dir', office],
      executable: process.env.VANTORIA_OPERATOR,
    });
  });
  after(async () => {
    await server?.stop();
    fs.rmSync(folder, { recursive: true, force: true });
  });

  test('files are served with their type, no-cache and the office policy', async () => {
    const cases = [
      ['/office/', 'text/html; charset=utf-8', '<title>login</title>'],
      ['/office/index.html', 'text/html; charset=utf-8', '<title>login</title>'],
      ['/office/js/app.js', 'text/javascript; charset=utf-8', 'export const app'],
      ['/office/css/office.css', 'text/css; charset=utf-8', 'body{}'],
      ['/office/chart.svg', 'image/svg+xml', '<svg'],
      ['/office/same.js', 'text/javascript; charset=utf-8', 'export const app'], // a link that stays inside
      ['/office/js/app.js?v=2', 'text/javascript; charset=utf-8', 'export const app'],
      ['/office/%6As/app.js', 'text/javascript; charset=utf-8', 'export const app'],
    ];
    for (const [target, type, content] of cases) {
      const reply = await request(server.adminUrl, target);
      assert.equal(reply.status, 200, target);
      assert.equal(reply.headers['content-type'], type, target);
      assert.ok(reply.body.includes(content), target);
      assert.equal(reply.headers['cache-control'], 'no-cache', target);
      assert.equal(reply.headers['content-security-policy'], POLICY, target);
      assert.equal(reply.headers['x-content-type-options'], 'nosniff', target);
    }
  });

  test('nothing outside the folder nor any non-file is served', async () => {
    const refused = [
      '/office/../secret.txt',
      '/office/js/../../secret.txt',
      '/office/%2e%2e/secret.txt',
      '/office/%2E%2E%2Fsecret.txt',
      '/office/..%2fsecret.txt',
      '/office/js%5c..%5c..%5csecret.txt',
      '/office/./index.html',
      '/office//index.html',
      '/office/leak.txt',
      '/office/outside/secret.txt',
      '/office/js',
      '/office/js/',
      '/office/missing.html',
      '/office/index.html%00.js',
      '/office/%zz',
    ];
    for (const target of refused) {
      const reply = await request(server.adminUrl, target);
      assert.equal(reply.status, 404, target);
      assert.equal(reply.body.includes(SECRET), false, target);
      assert.equal(reply.headers['content-security-policy'], POLICY, target);
    }
  });

  test('the site root leads to the office; only GET is served', async () => {
    for (const target of ['/', '/office']) {
      const reply = await request(server.adminUrl, target);
      assert.equal(reply.status, 302, target);
      assert.equal(reply.headers.location, '/office/', target);
    }
    const posted = await request(server.adminUrl, '/office/index.html', 'POST');
    assert.equal(posted.status, 405);
  });
});

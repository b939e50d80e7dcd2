// The pictures of each page of a list, as a user would script them over the system Chromium
// with puppeteer-core: N tabs, each reused for page after page, every page loaded to its load
// event, then its <img> sources, srcset candidates and CSS background pictures listed, one
// absolute address a line.
//
//   node puppeteer_pictures.mjs LIST N [CHROMIUM]

import { readFileSync } from 'node:fs';
import puppeteer from 'puppeteer-core';

const [list, jobs = '1', executablePath = '/usr/bin/chromium'] = process.argv.slice(2);
const pages = readFileSync(list, 'utf8').split('\n').map((line) => line.trim()).filter(Boolean);

// Runs in the page: every picture address it names, once.
function picturesOfPage() {
  const found = new Set();
  const add = (address) => {
    try {
      found.add(new URL(address, document.baseURI).href);
    } catch {}
  };
  for (const img of document.images) {
    if (img.getAttribute('src')) add(img.getAttribute('src'));
    for (const candidate of (img.getAttribute('srcset') || '').split(',')) {
      const address = candidate.trim().split(/\s+/)[0];
      if (address) add(address);
    }
  }
  for (const element of document.querySelectorAll('*')) {
    const background = getComputedStyle(element).backgroundImage;
    for (const match of background.matchAll(/url\("?([^")]+)"?\)/g)) add(match[1]);
  }
  return [...found];
}

const browser = await puppeteer.launch({
  executablePath,
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
         '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
let next = 0;
const out = [];
async function worker() {
  const tab = await browser.newPage();
  while (next < pages.length) {
    const address = pages[next++];
    try {
      await tab.goto(address, { waitUntil: 'load', timeout: 60000 });
      out.push(...(await tab.evaluate(picturesOfPage)));
    } catch (error) {
      process.stderr.write(`${address}: ${error.message}\n`);
      process.exitCode = 3;
    }
  }
}
await Promise.all(Array.from({ length: Math.max(1, Number(jobs)) }, worker));
await browser.close();
process.stdout.write(out.map((line) => line + '\n').join(''));

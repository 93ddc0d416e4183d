#!/usr/bin/env python3
"""The overview page read in headless Chromium as a supervisor reads it.

Run by browser_test.sh, which starts the demo laboratory, the station playing
overview_station.script and ws-overview. The station is seen alive with its employee, rack and
verification; one more weighing, made here by putting 2.5 g on the simulated balance, raises the
counts and the chart within the page's own reloads; the station killed with SIGKILL turns quiet
and its rack is marked with the command that frees it; its journal changed by hand is shown
broken; a page with nothing to read says what it could not read and why. Pictures of the page at
1920x1080 and 1280x1024 are kept, and every text on them is checked for a contrast of 4.5:1.
"""
import argparse
import datetime
import os
import shutil
import signal
import socket
import sys
import tempfile

from selenium import webdriver
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait

# Without the background networking flags Chromium reaches out for updates and the like, which
# a closed laboratory network refuses.
CHROMIUM_FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update", "--disable-sync"]

# What the first station row, the racks held and the chart say, read from the page as shown.
READ_PAGE = """
const row = document.querySelector('#stations tr[data-station]');
const station = {};
if (row) row.querySelectorAll('td[data-cell]').forEach(td => station[td.dataset.cell] = td.innerText.trim());
const holds = {};
document.querySelectorAll('#holds tr[data-rack]').forEach(tr => holds[tr.dataset.rack] = tr.innerText);
const totals = {};
document.querySelectorAll('#throughput text.total').forEach(t => totals[t.dataset.group] = t.textContent);
const waiting = {};
document.querySelectorAll('#waiting tr[data-group]').forEach(tr => waiting[tr.dataset.group] = tr.innerText);
return {station, holds, totals, waiting, text: document.body.innerText};
"""

# Every text drawn on the page whose contrast with what lies behind it is below 4.5:1.
LOW_CONTRAST = """
function rgb(text) {
  const m = text.match(/rgba?\\(([^)]+)\\)/);
  if (!m) return null;
  const p = m[1].split(',').map(Number);
  return {r: p[0], g: p[1], b: p[2], a: p.length > 3 ? p[3] : 1};
}
function luminance(c) {
  const f = v => { v /= 255; return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * f(c.r) + 0.7152 * f(c.g) + 0.0722 * f(c.b);
}
function behind(element) {
  for (let e = element; e; e = e.parentElement) {
    const c = rgb(getComputedStyle(e).backgroundColor);
    if (c && c.a > 0) return c;
  }
  return {r: 255, g: 255, b: 255, a: 1};
}
const low = [];
const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
while (walker.nextNode()) {
  const node = walker.currentNode;
  const element = node.parentElement;
  if (!node.textContent.trim() || element.closest('title')) continue;
  const style = getComputedStyle(element);
  const ink = rgb(element instanceof SVGElement ? style.fill : style.color);
  const a = luminance(ink), b = luminance(behind(element));
  const ratio = (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
  if (ratio < 4.5) low.push(node.textContent.trim() + ' (' + ratio.toFixed(2) + ':1)');
}
return low;
"""

# The states shown in colour: each must say itself in words too.
COLOUR_WITHOUT_WORDS = """
return Array.from(document.querySelectorAll('td.good, td.warning, td.bad'))
  .filter(td => !td.querySelector('.word') || !td.querySelector('.word').innerText.trim())
  .map(td => td.outerHTML);
"""


def browser(profile):
    options = Options()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    for flag in CHROMIUM_FLAGS + ["--user-data-dir=" + profile]:
        options.add_argument(flag)
    driver_path = shutil.which("chromedriver") or "/usr/bin/chromedriver"
    return webdriver.Chrome(service=Service(driver_path), options=options)


def read(driver):
    return driver.execute_script(READ_PAGE)


def wait_for(driver, what, condition, seconds=90):
    """Waits, without reloading the page itself, until condition(page) holds."""
    seen = {}

    def met(d):
        seen["page"] = read(d)
        return condition(seen["page"])

    try:
        WebDriverWait(driver, seconds, poll_frequency=0.5).until(met)
    except TimeoutException:
        page = seen.get("page", {})
        raise AssertionError("waited in vain for %s; the page showed:\n%s" % (what, page.get("text", "")))
    return seen["page"]


def screen(driver, width, height):
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})


def picture(driver, out, name, width, height):
    screen(driver, width, height)
    path = os.path.join(out, "%s-%dx%d.png" % (name, width, height))
    driver.save_screenshot(path)
    low = driver.execute_script(LOW_CONTRAST)
    if low:
        raise AssertionError("texts below 4.5:1 at %dx%d: %s" % (width, height, "; ".join(low)))


def balance(control, command):
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
        s.connect(control)
        s.sendall(command.encode() + b"\n")
        s.recv(1024)


def station_seen_at_work(driver, out):
    page = wait_for(driver, "the station at work with one weighing", lambda p:
                    p["station"].get("journal", "").startswith("ALIVE")
                    and "Ann Weigher" in p["station"].get("presence", "")
                    and "VEL-KF-0001" in p["station"].get("rack", "")
                    and p["station"].get("verification", "").startswith("PASSED\n")
                    and p["station"].get("today") == "1" and p["totals"].get("KF") == "1 today", seconds=180)
    assert "at " in page["station"]["verification"] and "by Ann Weigher" in page["station"]["verification"], page
    assert "KF" in page["waiting"], page["waiting"]
    assert "OK" in page["holds"].get("VEL-KF-0001", ""), page["holds"]
    missing = driver.execute_script(COLOUR_WITHOUT_WORDS)
    assert not missing, missing
    for width, height in ((1920, 1080), (1280, 1024)):
        picture(driver, out, "overview", width, height)
    screen(driver, 1920, 1080)


def one_more_weighing(driver, control):
    balance(control, "load 2.5")
    hour = str(datetime.datetime.now().hour)
    page = wait_for(driver, "the second weighing counted", lambda p:
                    p["station"].get("today") == "2" and p["totals"].get("KF") == "2 today")
    bar = driver.execute_script(
        "const b = document.querySelector('#throughput rect.bar[data-group=\"KF\"][data-hour=\"%s\"]');"
        "return b ? b.dataset.count : null;" % hour)
    # Both weighings may fall into the hour now or one into the hour before.
    assert bar in ("1", "2"), bar
    assert page["station"].get("hour") in ("1", "2"), page["station"]


def station_killed(driver, station_pid, lab, out):
    os.kill(station_pid, signal.SIGKILL)
    command = "labdb rack %s release VEL-KF-0001" % lab
    page = wait_for(driver, "the killed station quiet with its rack marked", lambda p:
                    p["station"].get("journal", "").startswith("QUIET")
                    and "its station is quiet" in p["holds"].get("VEL-KF-0001", ""), seconds=150)
    hold = page["holds"]["VEL-KF-0001"]
    assert "CHECK" in hold and command in hold, hold
    picture(driver, out, "overview-attention", 1920, 1080)


def journal_tampered(driver, folder):
    path = os.path.join(folder, "journal-%s.jsonl" % datetime.date.today().isoformat())
    with open(path, "rb") as f:
        content = f.read()
    changed = content.replace(b"Ann Weigher", b"Ann Weighed", 1)
    assert changed != content
    with open(path, "wb") as f:
        f.write(changed)
    wait_for(driver, "the changed journal shown broken", lambda p:
             p["station"].get("journal", "").startswith("JOURNAL BROKEN")
             and "its content was changed after it was written" in p["station"]["journal"])


def nothing_readable(driver, bad_page, out):
    driver.get(bad_page)
    page = wait_for(driver, "the page saying what it could not read", lambda p:
                    "could not be read" in p["text"] and "UNREADABLE" in p["text"])
    text = page["text"]
    for said in ("no-such-folder does not exist.", "the file is no longer there",
                 "The laboratory database could not be read.", "no-such-lab.db",
                 "Not known: the laboratory database was not read"):
        assert said in text, "%r not on the page:\n%s" % (said, text)
    picture(driver, out, "overview-unread", 1280, 1024)


def main():
    arguments = argparse.ArgumentParser()
    for name in ("--page", "--bad-page", "--balance-control", "--journal-folder", "--lab", "--out"):
        arguments.add_argument(name, required=True)
    arguments.add_argument("--station-pid", type=int, required=True)
    args = arguments.parse_args()
    profile = tempfile.mkdtemp()
    driver = browser(profile)
    try:
        driver.get(args.page)
        station_seen_at_work(driver, args.out)
        one_more_weighing(driver, args.balance_control)
        station_killed(driver, args.station_pid, args.lab, args.out)
        journal_tampered(driver, args.journal_folder)
        nothing_readable(driver, args.bad_page, args.out)
    finally:
        driver.quit()
        shutil.rmtree(profile, ignore_errors=True)
    print("overview page: all seen as expected; pictures in %s" % args.out)


if __name__ == "__main__":
    sys.exit(main())

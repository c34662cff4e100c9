#!/usr/bin/env python3
"""Reads the install thread's golden requests (golden/install_requests.txt,
a "## name" line before each installation's calls) with Python's own XML
reader and checks what each installation must have sent: the calls in
order, and per printer driver request its printer, port, port type,
default, share, manual, driver and WSD values."""
import sys
import xml.etree.ElementTree as ET

blocks, name = {}, None
for line in open(sys.argv[1], encoding="utf-8").read().splitlines():
    if line.startswith("## "):
        name = line[3:]
        blocks[name] = []
        continue
    function, request, _ = line.split("|", 2)[0], line.split("|", 1)[1].rsplit("|cb=", 1)[0], None
    root = ET.fromstring(request.encode("utf-8"))
    blocks[name].append((function, root))


def calls(name):
    out = []
    for function, root in blocks[name]:
        title = root.findtext("title") or ("device " + (root.findtext("device/ip/string") or "")
                                           + (root.findtext("device/usb_port_name/string") or ""))
        if title == "Install Software":
            title += " " + (root.findtext("settings/path/string") or "")
        out.append("%s %s" % (function, title))
    return out


def drivers(name):
    out = []
    for function, root in blocks[name]:
        if root.findtext("title") != "Install Printer Driver":
            continue
        s = root.find("settings")
        out.append((s.findtext("printer_name/string"), s.findtext("port_name/string"),
                    s.findtext("port_type/string"), s.findtext("default_printer/mode"), s.findtext("share/mode"),
                    s.findtext("share/share_name/string") or "", s.findtext("manual/mode"),
                    s.findtext("driver_type/string"), s.findtext("wsd/mode")))
    return out


checks = {
    "three network printers": (
        ["SetTarget device 10.0.0.5", "Action Install Printer Driver", "SetTarget device 10.0.0.6",
         "Action Install Printer Driver", "SetTarget device 10.0.0.7", "Action Install Printer Driver",
         "Is Reboot the OS"],
        [("Plotter", "10.0.0.5", "Default", "Off", "On", "ShareA", "Off", "PCL|HB|TIFF", "Off"),
         ("Plotter (1)", "10.0.0.6", "Default", "On", "Off", "", "Off", "PCL|HB|TIFF", "Off"),
         ("Plotter (2)", "10.0.0.7", "Default", "Off", "On", "ShareC", "Off", "PCL|HB|TIFF", "Off")]),
    "a printer added by hand, taken": (
        ["SetTarget device 10.1.2.3", "SetTarget device 10.1.2.3", "Action Install Printer Driver", "Is Reboot the OS"],
        [("Plotter", "10.1.2.3", "Default", "On", "Off", "", "Off", "TIFF", "Off")]),
    "a printer added by hand, taken at once": (
        ["SetTarget device 10.1.2.3", "Action Install Printer Driver", "Is Reboot the OS"],
        [("Plotter", "10.1.2.3", "Default", "On", "Off", "", "Off", "TIFF", "Off")]),
    "a printer added by hand, refused": (["SetTarget device 10.1.2.3"], []),
    "wireless, added by hand": (
        ["Action Install Printer Driver", "Is Reboot the OS"],
        [("Plotter", "10.1.2.3", "QPU", "On", "On", "Plot", "On", "TIFF", "Off")]),
    "wireless to a network path ending in letters of the marker": (
        ["Action Install Printer Driver", "Is Reboot the OS"],
        [("Plotter", "\\\\srv\\canal", "UNC", "On", "Off", "", "On", "TIFF", "Off")]),
    "wireless without driver bits": ([], []),
    "the scanner alone": (["SetTarget device 10.0.0.5", "Action Install Scanner Driver", "Is Reboot the OS"], []),
    "a printer on a cable": (
        ["SetTarget device ", "Action Store Drivers", "Action Activate PnP", "Action Install Printer Driver",
         "Is Reboot the OS"],
        [("Plotter", "USB001", "Default", "On", "Off", "", "Off", "TIFF", "Off")]),
    "the plug-in asks for a restart": (
        ["SetTarget device 10.0.0.5", "Action Install Printer Driver", "Is Reboot the OS"],
        [("Plotter", "10.0.0.5", "Default", "On", "Off", "", "Off", "TIFF", "Off")]),
    "a refused driver request": (
        ["SetTarget device 10.0.0.5", "Action Install Printer Driver"],
        [("Plotter", "10.0.0.5", "Default", "On", "Off", "", "Off", "TIFF", "Off")]),
    "software page, network": (
        ["SetTarget device 10.0.0.5", "Action Install Printer Driver", "Action Install Software /srv/pel tools",
         "Is Reboot the OS"],
        [("Plotter", "10.0.0.5", "Default", "On", "Off", "", "Off", "TIFF", "Off")]),
    "software page, cable": (
        ["SetTarget device ", "Action Store Drivers", "Action Activate PnP", "Action Install Printer Driver",
         "Action Install Software /srv/pel tools", "Is Reboot the OS"],
        [("Plotter", "USB001", "Default", "On", "Off", "", "Off", "TIFF", "Off")]),
    "software page, driver update": (
        ["Action Update Printer Driver", "Action Install Software /opt", "Is Reboot the OS"], []),
    "software page, refused driver request": (
        ["SetTarget device 10.0.0.5", "Action Install Printer Driver"],
        [("Plotter", "10.0.0.5", "Default", "On", "Off", "", "Off", "TIFF", "Off")]),
}
if sorted(blocks) != sorted(checks):
    sys.exit("installations %r, expected %r" % (sorted(blocks), sorted(checks)))
for name, (want_calls, want_drivers) in checks.items():
    if calls(name) != want_calls:
        sys.exit("%s: calls %r" % (name, calls(name)))
    if drivers(name) != want_drivers:
        sys.exit("%s: driver requests %r" % (name, drivers(name)))
print("%d installations read" % len(blocks))

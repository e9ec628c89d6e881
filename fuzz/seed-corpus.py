#!/usr/bin/env python3
"""Writes the seed inputs of DiskToolsFuzz: the shapes of the tools' answers, in the order the readers
ask for them. Each answer is a status byte, a stream byte (0 standard output, 1 standard error, 2 both),
a two-byte length and the bytes. The corpus's "fake-" inputs are the same kind of sequences, recorded
from the simulated desktop's fake diskutil, tmutil and hdiutil. Usage: seed-corpus.py FOLDER"""
import os
import plistlib
import struct
import sys


def answer(body, status=0, stream=0):
    data = body if isinstance(body, bytes) else plistlib.dumps(body, fmt=plistlib.FMT_XML)
    return struct.pack(">bBH", status, stream, len(data)) + data


def text(body, status=0, stream=0):
    return answer(body.encode(), status, stream)


usb_volume = {"DeviceIdentifier": "disk4s2", "DeviceNode": "/dev/disk4s2", "WholeDisk": False,
              "ParentWholeDisk": "disk4", "Content": "Microsoft Basic Data", "FilesystemType": "exfat",
              "FilesystemName": "ExFAT", "VolumeName": "A", "MountPoint": "/Volumes/A",
              "VolumeUUID": "00000000-0000-4000-8000-000000000001", "DiskUUID": "00000000-0000-4000-8000-000000000002",
              "BusProtocol": "USB", "Internal": False, "RemovableMedia": True, "Ejectable": True,
              "WritableMedia": True, "TotalSize": 16000000000, "Size": 16000000000}
usb_disk = {"DeviceIdentifier": "disk4", "DeviceNode": "/dev/disk4", "WholeDisk": True, "ParentWholeDisk": "disk4",
            "Content": "GUID_partition_scheme", "BusProtocol": "USB", "Internal": False,
            "VirtualOrPhysical": "Physical", "RemovableMedia": True, "Ejectable": True, "WritableMedia": True,
            "MediaName": "Flash Disk", "TotalSize": 16000000000, "Size": 16000000000}
apfs_volume = {"DeviceIdentifier": "disk5s1", "WholeDisk": False, "ParentWholeDisk": "disk5",
               "APFSContainerReference": "disk5", "APFSPhysicalStores": [{"APFSPhysicalStore": "disk4s2"}],
               "Content": "41504653-0000-11AA-AA11-00306543ECAC", "FilesystemType": "apfs", "FilesystemName": "APFS",
               "VolumeName": "A", "MountPoint": "/Volumes/A", "VolumeUUID": "00000000-0000-4000-8000-000000000003",
               "Encrypted": False, "FileVault": False}
apfs_list = {"Containers": [{"ContainerReference": "disk5", "DesignatedPhysicalStore": "disk4s2",
                             "PhysicalStores": [{"DeviceIdentifier": "disk4s2", "Size": 16000000000}],
                             "Volumes": [{"DeviceIdentifier": "disk5s1", "Name": "A", "Roles": [],
                                          "MountPoint": "/Volumes/A"},
                                         {"DeviceIdentifier": "disk5s2", "Name": "B", "Roles": ["Backup"]},
                                         {"DeviceIdentifier": "disk5s3", "Name": "C"}]}]}
disk_list = {"AllDisks": ["disk4", "disk4s1", "disk4s2"], "WholeDisks": ["disk4"],
             "AllDisksAndPartitions": [{"DeviceIdentifier": "disk4", "Content": "GUID_partition_scheme",
                                        "Partitions": [{"DeviceIdentifier": "disk4s1", "Content": "EFI"},
                                                       {"DeviceIdentifier": "disk4s2", "MountPoint": "/Volumes/A"}]}]}
root_volume = {"DeviceIdentifier": "disk3s1s1", "MountPoint": "/", "ParentWholeDisk": "disk3",
               "APFSPhysicalStores": [{"APFSPhysicalStore": "disk0s2"}], "APFSContainerReference": "disk3"}
store = {"DeviceIdentifier": "disk0s2", "ParentWholeDisk": "disk0", "WholeDisk": False}
destinations = {"Destinations": [{"Name": "TM", "Kind": "Local", "MountPoint": "/Volumes/A",
                                  "ID": "00000000-0000-4000-8000-000000000004"}, {"Name": "Net"}]}
destination_text = ("====================================================\nName          : TM\n"
                    "Kind          : Local\nMount Point   : /Volumes/A\nID            : X\n")
images = {"framework": "700", "images": [{"image-path": "/Users/alex/Tools.dmg", "system-entities": [
    {"dev-entry": "/dev/disk8", "content-hint": "GUID_partition_scheme"},
    {"dev-entry": "/dev/disk8s1", "content-hint": "Apple_HFS", "mount-point": "/Volumes/Tools"}]}]}
no_destinations = text("No destinations configured.\n", 1, 1)

seeds = {
    "gate": [answer(usb_volume), answer(usb_volume), answer(usb_disk), answer(usb_disk)],
    "apfs-walk": [answer(apfs_volume), answer(apfs_volume), answer(usb_volume), answer(usb_disk), answer(usb_disk),
                  answer(apfs_list)],
    "full-validation": [answer(usb_volume), answer(usb_volume), answer(usb_disk), answer(usb_disk),
                        answer(root_volume), answer(store), answer(disk_list), answer(usb_volume),
                        answer(usb_volume), text(destination_text)],
    "protected": [answer(disk_list), answer(usb_volume), answer(usb_volume), answer(apfs_list)],
    "classification": [answer(apfs_list), answer(destinations)],
    "no-destinations": [no_destinations, answer(apfs_list), no_destinations],
    "destination-text": [text(destination_text), answer(usb_volume), answer(usb_disk)],
    "images": [answer(images)],
    "not-found": [text("Could not find disk: /Volumes/A\n", 1, 1)],
    "timed-out": [text("The disk inspection timed out. Please try again.", -1, 1)],
    "binary": [answer(plistlib.dumps(apfs_list, fmt=plistlib.FMT_BINARY))],
}

folder = sys.argv[1]
os.makedirs(folder, exist_ok=True)
for name, parts in seeds.items():
    with open(os.path.join(folder, name), "wb") as f:
        f.write(b"".join(parts))

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Fleetdeck::CDeviceConfigDialog</name>
    <message>
        <source>BackOnlineNTwIMBkgkx</source>
        <translation>Back Online</translation>
    </message>
    <message>
        <source>TerminalPasswordCannotBeEmpty</source>
        <translation>The terminal password can not be empty.</translation>
    </message>
</context>
<context>
    <name>Fleetdeck::DeviceManageFrame</name>
    <message>
        <source>BackOnlineNTwIMBkgkx</source>
        <translation>Back Online</translation>
    </message>
    <message>
        <source>FailedToObtainTerminalInformation</source>
        <translation> failed to obtain the terminal information: </translation>
    </message>
</context>
<context>
    <name>Fleetdeck::DevicesUpgradeDialog</name>
    <message>
        <source>DeviceTimeoutjhGjmgts</source>
        <translation>The terminal did not respond in time.</translation>
    </message>
    <message>
        <source>PortIsOccupied</source>
        <translation>The upgrade port is occupied.</translation>
    </message>
</context>
<context>
    <name>Fleetdeck::GeneralAuthenticationConfig</name>
    <message>
        <source>ThePasswordLengthIs%1-%2BitsAndContainsAtLeastTwoUpperAndLowerCaseLettersAndNumbers</source>
        <translation>%1 to %2 characters, with at least two of: upper-case letters, lower-case letters, digits and other characters.</translation>
    </message>
</context>
<context>
    <name>Fleetdeck::CBaseConfigWidget</name>
    <message>
        <source>The terminal&apos;s current setting is still being read, so nothing was sent.</source>
        <translation>The terminal&apos;s current setting is still being read, so nothing was sent.</translation>
    </message>
</context>
<context>
    <name>Fleetdeck::CPlanEditorFrame</name>
    <message>
        <source>ScreenWorkByTime</source>
        <translation>Plan Mode</translation>
    </message>
    <message>
        <source>WeeklySet</source>
        <translation>Weekly</translation>
    </message>
    <message>
        <source>DaylySet</source>
        <translation>Daily</translation>
    </message>
</context>
<context>
    <name>Fleetdeck::InputPortScheduleSwitch</name>
    <message>
        <source>InputType</source>
        <translation>Input Source</translation>
    </message>
</context>
<context>
    <name>Fleetdeck::LanprobeFrame</name>
    <message>
        <source>An address that claims it says it is not activated: Activate asks which address gets the first password.</source>
        <translation>An address that claims it says it is not activated: Activate asks which address gets the first password.</translation>
    </message>
    <message>
        <source>%1 at %2</source>
        <translation>%1 at %2</translation>
    </message>
    <message>
        <source>Registration goes where the first password went: %1.</source>
        <translation>Registration goes where the first password went: %1.</translation>
    </message>
    <message>
        <source>Several addresses answer for this terminal's serial: the row shows the first that moved it; another device may be answering in its place.</source>
        <translation>Several addresses answer for this terminal's serial: the row shows the first that moved it; another device may be answering in its place.</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Device Type</source>
        <translation>Device Type</translation>
    </message>
    <message>
        <source>MAC Address</source>
        <translation>MAC Address</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>Serial Number</translation>
    </message>
    <message>
        <source>Soft Version</source>
        <translation>Soft Version</translation>
    </message>
    <message>
        <source>Active State</source>
        <translation>Active State</translation>
    </message>
    <message>
        <source>Regist State</source>
        <translation>Regist State</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>LanprobeFrame</source>
        <translation>LanprobeFrame</translation>
    </message>
    <message>
        <source>Online Devices(x)</source>
        <translation>Online Devices(x)</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>Active</translation>
    </message>
    <message>
        <source>CMS Register</source>
        <translation>CMS Register</translation>
    </message>
    <message>
        <source>Modify Parameter</source>
        <translation>Modify Parameter</translation>
    </message>
    <message>
        <source>Reset Key</source>
        <translation>Reset Key</translation>
    </message>
    <message>
        <source>Get Register State</source>
        <translation>Get Register State</translation>
    </message>
    <message>
        <source>Inactive</source>
        <translation>Inactive</translation>
    </message>
    <message>
        <source>unregistered</source>
        <translation>unregistered</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>Online device (%1)</source>
        <translation>Online device (%1)</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>Activate</source>
        <translation>Activate</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Processing...</source>
        <translation>Processing...</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>The Device is actived, Do you want to regist?</source>
        <translation>The Device is actived, Do you want to regist?</translation>
    </message>
    <message>
        <source>Operate failed.</source>
        <translation>Operate failed.</translation>
    </message>
    <message>
        <source>The device is activated.</source>
        <translation>The device is activated.</translation>
    </message>
    <message>
        <source>registered</source>
        <translation>registered</translation>
    </message>
    <message>
        <source>The number of devices cannot exceed %1.</source>
        <translation>The number of devices cannot exceed %1.</translation>
    </message>
    <message>
        <source>Please select a device.</source>
        <translation>Please select a device.</translation>
    </message>
    <message>
        <source>Successful registration of %1</source>
        <translation>Successful registration of %1</translation>
    </message>
    <message>
        <source>%1 CMS Registration failed %2</source>
        <translation>%1 CMS Registration failed %2</translation>
    </message>
    <message>
        <source>FailedToObtainTerminalInformation</source>
        <translation> failed to obtain the terminal information: </translation>
    </message>
    <message>
        <source>%1 failed to get registration status %2</source>
        <translation>%1 failed to get registration status %2</translation>
    </message>
</context>
<context>
    <name>Fleetdeck::CActiveDeviceDialog</name>
    <message>
        <source>CActiveDeviceDialog</source>
        <translation>CActiveDeviceDialog</translation>
    </message>
    <message>
        <source>User Name:</source>
        <translation>User Name:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>Valid password range [8-16]. You can use a combination of numbers, lowercase, uppercase and special character for your password with at least two kinds of them contained.</source>
        <translation>Valid password range [8-16]. You can use a combination of numbers, lowercase, uppercase and special character for your password with at least two kinds of them contained.</translation>
    </message>
    <message>
        <source>Verification:</source>
        <translation>Verification:</translation>
    </message>
</context>
<context>
    <name>Fleetdeck::ModifyNetParaDlg</name>
    <message>
        <source>Modify Net Parameter</source>
        <translation>Modify Net Parameter</translation>
    </message>
    <message>
        <source>Port No. ranges from %1 to %2.</source>
        <translation>Port No. ranges from %1 to %2.</translation>
    </message>
    <message>
        <source>Password ranges from 1 to %1.</source>
        <translation>Password ranges from 1 to %1.</translation>
    </message>
    <message>
        <source>GateWay</source>
        <translation>GateWay</translation>
    </message>
    <message>
        <source>Manager Password</source>
        <translation>Manager Password</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP Address</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation>Subnet Mask</translation>
    </message>
    <message>
        <source>IP address cannot be empty.</source>
        <translation>IP address cannot be empty.</translation>
    </message>
    <message>
        <source>IP Address not correct.</source>
        <translation>IP Address not correct.</translation>
    </message>
    <message>
        <source>Subnet mask cannot be empty.</source>
        <translation>Subnet mask cannot be empty.</translation>
    </message>
    <message>
        <source>Subnet Mask not correct.</source>
        <translation>Subnet Mask not correct.</translation>
    </message>
    <message>
        <source>Subnet mask is error.</source>
        <translation>Subnet mask is error.</translation>
    </message>
    <message>
        <source>Default gateway cannot be empty.</source>
        <translation>Default gateway cannot be empty.</translation>
    </message>
    <message>
        <source>Default gateway is error.</source>
        <translation>Default gateway is error.</translation>
    </message>
    <message>
        <source>Default gateway is not correct.</source>
        <translation>Default gateway is not correct.</translation>
    </message>
    <message>
        <source>Password cannot be empty.</source>
        <translation>Password cannot be empty.</translation>
    </message>
    <message>
        <source>Modify network parameter succeed.</source>
        <translation>Modify network parameter succeed.</translation>
    </message>
    <message>
        <source>Modify network parameter failed.</source>
        <translation>Modify network parameter failed.</translation>
    </message>
    <message>
        <source>Please Wait %1 second to unlock the device.</source>
        <translation>Please Wait %1 second to unlock the device.</translation>
    </message>
    <message>
        <source>Device will be locked after %1 times.</source>
        <translation>Device will be locked after %1 times.</translation>
    </message>
</context>
<context>
    <name>UiLanprobeComebackDlg</name>
    <message>
        <source>Restore Default Password</source>
        <translation>Restore Default Password</translation>
    </message>
    <message>
        <source>Modify the selected device</source>
        <translation>Modify the selected device</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>Valid password range [8-16]. You can use a combination of numbers, lowercase, uppercase and special character for your password with at least two kinds of them contained.</source>
        <translation>Valid password range [8-16]. You can use a combination of numbers, lowercase, uppercase and special character for your password with at least two kinds of them contained.</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Export File</translation>
    </message>
    <message>
        <source>Import File</source>
        <translation>Import File</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Verification</source>
        <translation>Verification</translation>
    </message>
    <message>
        <source>Export failed.</source>
        <translation>Export failed.</translation>
    </message>
    <message>
        <source>Export completed.</source>
        <translation>Export completed.</translation>
    </message>
    <message>
        <source>Importing succeeded.</source>
        <translation>Importing succeeded.</translation>
    </message>
    <message>
        <source>Please import file.</source>
        <translation>Please import file.</translation>
    </message>
    <message>
        <source>The password is reset.</source>
        <translation>The password is reset.</translation>
    </message>
    <message>
        <source>Operate failed.</source>
        <translation>Operate failed.</translation>
    </message>
</context>
<context>
    <name>CCMSRegisterConfig</name>
    <message>
        <source>IP Type:</source>
        <translation>IP Type:</translation>
    </message>
    <message>
        <source>Server IP Address:</source>
        <translation>Server IP Address:</translation>
    </message>
    <message>
        <source>Server Port:</source>
        <translation>Server Port:</translation>
    </message>
    <message>
        <source>User Name:</source>
        <translation>User Name:</translation>
    </message>
    <message>
        <source>Server Password:</source>
        <translation>Server Password:</translation>
    </message>
    <message>
        <source>Terminal Name:</source>
        <translation>Terminal Name:</translation>
    </message>
    <message>
        <source>Uplinq Key</source>
        <translation>Uplinq Key</translation>
    </message>
    <message>
        <source>Terminal Password:</source>
        <translation>Terminal Password:</translation>
    </message>
    <message>
        <source>CMS Register</source>
        <translation>CMS Register</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>port ranges from %1 to %2.</source>
        <translation>port ranges from %1 to %2.</translation>
    </message>
    <message>
        <source>Ipv4</source>
        <translation>Ipv4</translation>
    </message>
    <message>
        <source>Ipv6</source>
        <translation>Ipv6</translation>
    </message>
    <message>
        <source>User name ranges from 1 to %1.</source>
        <translation>User name ranges from 1 to %1.</translation>
    </message>
    <message>
        <source>Password ranges from 1 to %1.</source>
        <translation>Password ranges from 1 to %1.</translation>
    </message>
    <message>
        <source>Terminal name ranges from 1 to 64.</source>
        <translation>Terminal name ranges from 1 to 64.</translation>
    </message>
    <message>
        <source>Terminal password ranges from 1 to %1.</source>
        <translation>Terminal password ranges from 1 to %1.</translation>
    </message>
    <message>
        <source>Ip address can not be empty.</source>
        <translation>Ip address can not be empty.</translation>
    </message>
    <message>
        <source>IP address is not correct.</source>
        <translation>IP address is not correct.</translation>
    </message>
    <message>
        <source>Port No. can not be empty</source>
        <translation>Port No. can not be empty</translation>
    </message>
    <message>
        <source>Port No. ranges from %1 to %2.</source>
        <translation>Port No. ranges from %1 to %2.</translation>
    </message>
    <message>
        <source>Password can not be empty.</source>
        <translation>Password can not be empty.</translation>
    </message>
</context>
<context>
    <name>CActiveDeviceDialog</name>
    <message>
        <source>Risk</source>
        <translation>Risk</translation>
    </message>
    <message>
        <source>Weak</source>
        <translation>Weak</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>Strong</source>
        <translation>Strong</translation>
    </message>
    <message>
        <source>Password cannot be empty.</source>
        <translation>Password cannot be empty.</translation>
    </message>
    <message>
        <source>Valid password range [8-16]. You can use a combination of numbers, lowercase, uppercase and special character for your password with at least two kinds of them contained.</source>
        <translation>Valid password range [8-16]. You can use a combination of numbers, lowercase, uppercase and special character for your password with at least two kinds of them contained.</translation>
    </message>
    <message>
        <source>The password you typed do not match.</source>
        <translation>The password you typed do not match.</translation>
    </message>
</context>
<context>
    <name>Fleetdeck::CConfirmActivationDlg</name>
    <message>
        <source>Confirm activation</source>
        <translation>Confirm activation</translation>
    </message>
    <message>
        <source>Confirm move</source>
        <translation>Confirm move</translation>
    </message>
    <message>
        <source>Send the commands of %1 to:</source>
        <translation>Send the commands of %1 to:</translation>
    </message>
    <message>
        <source>Give the first password of %1 to:</source>
        <translation>Give the first password of %1 to:</translation>
    </message>
    <message>
        <source>Give a first password only to the terminal you mean. Continue?</source>
        <translation>Give a first password only to the terminal you mean. Continue?</translation>
    </message>
</context>
<context>
    <name>LanprobeFrame</name>
    <message>
        <source>The same machine (%1) answered for it from port %2 and now answers from port %3: a terminal keeps its port after a reset, so another program on that machine may be answering.</source>
        <translation>The same machine (%1) answered for it from port %2 and now answers from port %3: a terminal keeps its port after a reset, so another program on that machine may be answering.</translation>
    </message>
    <message>
        <source>More addresses claim it than can be listed.</source>
        <translation>More addresses claim it than can be listed.</translation>
    </message>
    <message>
        <source>1 more address claims it than can be listed.</source>
        <translation>1 more address claims it than can be listed.</translation>
    </message>
    <message>
        <source>%1 more addresses claim it than can be listed.</source>
        <translation>%1 more addresses claim it than can be listed.</translation>
    </message>
    <message>
        <source>This client knows it at %1: its commands go there unless you choose below where it moved.</source>
        <translation>This client knows it at %1: its commands go there unless you choose below where it moved.</translation>
    </message>
    <message>
        <source>says it is activated</source>
        <translation>says it is activated</translation>
    </message>
    <message>
        <source>The list of terminals was flooded within the last hour: this client may have forgotten what it knew of this serial.</source>
        <translation>The list of terminals was flooded within the last hour: this client may have forgotten what it knew of this serial.</translation>
    </message>
    <message>
        <source>Choose below the address that gets the first password.</source>
        <translation>Choose below the address that gets the first password.</translation>
    </message>
    <message>
        <source>where this client reached it</source>
        <translation>where this client reached it</translation>
    </message>
    <message>
        <source>says it is activated: takes no first password</source>
        <translation>says it is activated: takes no first password</translation>
    </message>
    <message>
        <source>the same machine also answers from port %1: a terminal does not change its port</source>
        <translation>the same machine also answers from port %1: a terminal does not change its port</translation>
    </message>
    <message>
        <source>This client knows it at %1.</source>
        <translation>This client knows it at %1.</translation>
    </message>
    <message>
        <source>This client knows it at no address.</source>
        <translation>This client knows it at no address.</translation>
    </message>
    <message>
        <source>Every address that claims it says it is activated: none takes a first password.</source>
        <translation>Every address that claims it says it is activated: none takes a first password.</translation>
    </message>
    <message>
        <source>says it is not activated</source>
        <translation>says it is not activated</translation>
    </message>
</context>
</TS>
